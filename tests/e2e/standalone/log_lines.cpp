#include "log_lines.hpp"

#include <regex>
#include <sstream>

namespace standalone_test {
namespace {

// A number as the panel shows it, thousands separators and all; nullopt for "-" or anything else.
std::optional<std::int64_t> Number(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  if (digits.empty() || digits.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  try {
    return std::stoll(digits);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::smatch> Search(const std::string& output, const std::regex& pattern) {
  std::smatch match;
  if (!std::regex_search(output, match, pattern)) return std::nullopt;
  return match;
}

}  // namespace

std::optional<PairingLine> FindPairing(const std::string& output) {
  static const std::regex pattern(R"(\[matchmaking\] match ([0-9]+) on \S+: (\S+) against (\S+?)( \(bot\))?\n)");
  auto m = Search(output, pattern);
  if (!m) return std::nullopt;
  return PairingLine{std::stoull((*m)[1].str()), (*m)[2].str(), (*m)[3].str(), (*m)[4].matched};
}

std::optional<EndLine> FindEnd(const std::string& output) {
  static const std::regex pattern(
      R"(\[match\] ([0-9]+) ended: scores ([0-9]+)-([0-9]+), tiles [0-9]+-[0-9]+, (a draw|(\S+) won))");
  auto m = Search(output, pattern);
  if (!m) return std::nullopt;
  EndLine end;
  end.match = std::stoull((*m)[1].str());
  end.scores[0] = std::stoll((*m)[2].str());
  end.scores[1] = std::stoll((*m)[3].str());
  if ((*m)[5].matched) end.winner = (*m)[5].str();
  return end;
}

std::optional<std::pair<std::string, std::string>> FindSides(const std::string& output, std::uint64_t match) {
  const std::regex pattern(R"(\[match\] )" + std::to_string(match) +
                           R"( (started|resumed) on \S+: (\S+) against (\S+),)");
  auto m = Search(output, pattern);
  if (!m) return std::nullopt;
  return std::pair{(*m)[2].str(), (*m)[3].str()};
}

std::vector<Verdict> BackendVerdicts(const std::string& output, std::uint64_t match) {
  const std::regex pattern(R"(\[match\] )" + std::to_string(match) +
                           R"(: (\S+) answered tile ([0-9]+) (right|wrong)\n)");
  std::vector<Verdict> out;
  for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it)
    out.push_back({(*it)[1].str(), std::stoi((*it)[2].str()), (*it)[3].str() == "right"});
  return out;
}

std::vector<Verdict> PaintedVerdicts(const std::string& output) {
  static const std::regex pattern(R"(\[Match\] verdict painted: (right|wrong) on tile ([0-9]+)\n)");
  std::vector<Verdict> out;
  for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it)
    out.push_back({"", std::stoi((*it)[2].str()), (*it)[1].str() == "right"});
  return out;
}

std::optional<EndPanelLine> FindEndPanel(const std::string& output) {
  static const std::regex pattern(
      R"(\[Autoplay\] end panel of (\S+) against (\S+): result '([^']*)', scores (\S+) to (\S+), xp (\S+), cups (\S+)\n)");
  auto m = Search(output, pattern);
  if (!m) return std::nullopt;
  auto mine = Number((*m)[4].str()), theirs = Number((*m)[5].str());
  if (!mine || !theirs) return std::nullopt;
  return EndPanelLine{(*m)[1].str(), (*m)[2].str(),         (*m)[3].str(),        *mine,
                      *theirs,       Number((*m)[6].str()), Number((*m)[7].str())};
}

int CountLines(const std::string& output, const std::string& fragment) {
  int n = 0;
  for (std::size_t at = output.find(fragment); at != std::string::npos; at = output.find(fragment, at + 1)) ++n;
  return n;
}

std::vector<std::string> ValuesAfter(const std::string& output, const std::string& prefix) {
  std::vector<std::string> values;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (auto at = line.find(prefix); at != std::string::npos) values.push_back(line.substr(at + prefix.size()));
  return values;
}

}  // namespace standalone_test
