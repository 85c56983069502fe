#include "engine/text/utf8.hpp"

#include "engine/unicode/utf8.hpp"

namespace engine::text {

DecodedText DecodeForLayout(std::string_view text) {
  DecodedText out;
  out.CodePoints.reserve(text.size());
  out.SourceOffsets.reserve(text.size());
  const auto push = [&](char32_t cp, size_t offset) {
    out.CodePoints.push_back(cp);
    out.SourceOffsets.push_back(static_cast<uint32_t>(offset));
  };
  size_t i = 0;
  while (i < text.size()) {
    const utf8::Sequence s = utf8::DecodeAt(text, i);
    const size_t at = i;
    i += s.Length;
    if (!s.Valid) {
      push(utf8::kReplacement, at);
      continue;
    }
    const char32_t cp = s.CodePoint;
    if (cp == '\r') {
      if (i < text.size() && text[i] == '\n') ++i;
      push('\n', at);
    } else if (cp == '\n' || cp == 0x2028 || cp == 0x2029) {
      push('\n', at);
    } else if (cp == '\t') {
      push(' ', at);
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFFFE || cp == 0xFFFF) {
      continue;
    } else {
      push(cp, at);
    }
  }
  return out;
}

}  // namespace engine::text
