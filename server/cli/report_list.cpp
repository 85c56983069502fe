#include "server/cli/report_list.hpp"

#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tarkamon::server::cli {
namespace {

constexpr std::size_t kShownBytes = 80;

std::optional<std::int64_t> QuestionId(std::string_view data) {
  std::int64_t id = 0;
  auto [end, error] = std::from_chars(data.data(), data.data() + data.size(), id);
  if (error != std::errc() || end != data.data() + data.size() || data.empty() || data.front() == '-')
    return std::nullopt;
  return id;
}

// Quoted, cut short, with every control character (tabs and escapes included) as "?".
std::string Shown(std::string_view data) {
  std::string out = "\"";
  for (std::size_t i = 0; i < data.size() && i < kShownBytes; ++i) {
    auto c = static_cast<unsigned char>(data[i]);
    out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  }
  if (data.size() > kShownBytes) out += "...";
  return out + "\"";
}

// Bank texts are ours, but a line break inside one would break the one-line-per-question form.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

}  // namespace

void WriteReportList(std::ostream& out, const std::vector<player::ReportedQuestion>& reports,
                     const questions::QuestionBank& bank) {
  out << "reports\tquestion\ttopic\ttext\n";
  for (const auto& r : reports) {
    auto id = QuestionId(r.Data);
    auto at = id ? bank.IndexOf(*id) : std::nullopt;
    out << r.Reports << '\t';
    if (at) {
      const auto& q = bank[*at];
      out << q.Id << '\t' << OneLine(q.Topic) << '\t' << OneLine(q.Text) << '\n';
    } else {
      out << Shown(r.Data) << "\t-\t(not in the question bank)\n";
    }
  }
}

}  // namespace tarkamon::server::cli
