// UTF-8 to code points for layout. Never fails: every byte that does not start a well-formed sequence becomes one
// U+FFFD, so broken input still shows where it is broken. Line-structure characters are normalised on the way in.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::text {

struct DecodedText {
  std::vector<char32_t> CodePoints;
  // Byte offset in the source of each code point (same length as CodePoints).
  std::vector<uint32_t> SourceOffsets;
};

// Decodes text for layout: CR LF, CR, U+2028 and U+2029 become '\n'; tab becomes a space; other C0/C1 controls,
// and the noncharacters U+FFFE/U+FFFF are dropped (an encoded surrogate is malformed, so it is replaced).
DecodedText DecodeForLayout(std::string_view utf8);

}  // namespace engine::text
