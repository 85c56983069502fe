// UTF-8 by code points: decode, encode, append, drop the last character, count, and the Unicode White_Space set.
// Malformed, truncated, overlong or surrogate sequences decode as U+FFFD one byte at a time, so no input is ever
// misread as ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);
void Append(std::string& out, char32_t codePoint);
// Removes the last code point (and a malformed tail byte by byte).
void PopBack(std::string& text);
std::size_t Length(std::string_view text);

// White space as the Unicode White_Space property defines it (the set the platform's trimming uses).
bool IsWhiteSpace(char32_t c);

}  // namespace engine::utf8
