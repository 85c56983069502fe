#include "server/match/text_for_log.hpp"

#include <fmt/core.h>

#include "engine/unicode/utf8.hpp"

namespace tarkamon::server::match {

std::string ForLog(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  std::size_t plain = 0;  // text[plain, i) is shown as it is and not yet written: written in one go
  while (i < text.size() && out.size() + (i - plain) < maxBytes) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Whole well-formed characters only, so a cut never leaves half of one and a lead byte whose continuation
    // bytes are missing or wrong never carries the byte after it (a quote, a control byte) into the log unescaped;
    // anything else is shown as its byte value.
    const engine::utf8::Sequence s = engine::utf8::DecodeAt(text, i);
    if (!s.Valid || c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      constexpr char kHex[] = "0123456789abcdef";
      out.append(text, plain, i - plain);
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      plain = ++i;
      continue;
    }
    i += s.Length;
  }
  out.append(text, plain, i - plain);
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
