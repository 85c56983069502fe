#include "server/match/text_for_log.hpp"

#include <fmt/core.h>

namespace tarkamon::server::match {
namespace {

std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string ForLog(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < maxBytes) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      out += fmt::format("\\x{:02x}", c);
      ++i;
      continue;
    }
    // Whole characters only, so a cut never leaves half of one.
    std::size_t n = std::min(SequenceLength(c), text.size() - i);
    out.append(text.substr(i, n));
    i += n;
  }
  if (i < text.size()) out += "...";
  return out;
}

std::string MaskedForLog(std::string_view text) {
  constexpr std::size_t kShown = 2;
  std::string prefix;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    prefix += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? static_cast<char>(c) : '?';
  }
  return fmt::format("{} bytes \"{}***\"", text.size(), prefix);
}

}  // namespace tarkamon::server::match
