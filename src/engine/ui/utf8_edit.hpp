// UTF-8 helpers for editing text by characters (code points): decode, encode, drop the last one.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

// Malformed bytes become U+FFFD.
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
void Append(std::string& out, char32_t cp);
// Removes the last code point (and a malformed tail byte by byte).
void PopBack(std::string& s);
size_t Length(std::string_view s);

}  // namespace engine::utf8
