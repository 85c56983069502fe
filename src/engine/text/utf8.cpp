#include "engine/text/utf8.hpp"

namespace engine::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence at s[i]; returns its length in bytes (0 when malformed) and the code point.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t length = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

DecodedText DecodeForLayout(std::string_view utf8) {
  DecodedText out;
  out.CodePoints.reserve(utf8.size());
  out.SourceOffsets.reserve(utf8.size());
  const auto push = [&](char32_t cp, size_t offset) {
    out.CodePoints.push_back(cp);
    out.SourceOffsets.push_back(static_cast<uint32_t>(offset));
  };
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    size_t length = DecodeOne(utf8, i, cp);
    if (length == 0) {
      push(kReplacement, i);
      ++i;
      continue;
    }
    const size_t at = i;
    i += length;
    if (cp == '\r') {
      if (i < utf8.size() && utf8[i] == '\n') ++i;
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
