// Minimal UTF-8 decoding and encoding of code points, for the text rules that look at single characters.
// Invalid or truncated sequences decode as U+FFFD one byte at a time, so no input is ever misread as ASCII.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tarkamon::utf8 {

std::vector<char32_t> Decode(std::string_view text);
void Append(std::string& out, char32_t codePoint);

// White space as the Unicode White_Space property defines it (the set the platform's trimming uses).
bool IsWhiteSpace(char32_t c);

}  // namespace Tarkamon::utf8
