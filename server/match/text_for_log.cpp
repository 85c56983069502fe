#include "server/match/text_for_log.hpp"

#include <fmt/core.h>

namespace tarkamon::server::match {
namespace {

std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;  // a continuation byte or an invalid lead: not the start of a character
}

// The length of the well-formed character at text[i], or 0: a lead byte whose continuation bytes are missing or
// wrong must not carry the bytes after it (a quote, a control byte) into the log unescaped.
std::size_t CharacterAt(std::string_view text, std::size_t i) {
  const std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string ForLog(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < maxBytes) {
    auto c = static_cast<unsigned char>(text[i]);
    // Whole characters only, so a cut never leaves half of one; anything else is shown as its byte value.
    const std::size_t n = CharacterAt(text, i);
    if (n == 0 || c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      out += fmt::format("\\x{:02x}", c);
      ++i;
      continue;
    }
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
