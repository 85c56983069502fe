#include "engine/unicode/utf8.hpp"

namespace engine::utf8 {

bool IsValid(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const Sequence s = DecodeAt(text, i);
    if (!s.Valid) return false;
    i += s.Length;
  }
  return true;
}

std::string Clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // text[copied, i) is well-formed and not yet copied: copied in one go
  std::size_t i = 0;
  while (i < text.size()) {
    const Sequence s = DecodeAt(text, i);
    if (!s.Valid) {
      out.append(text, copied, i - copied);
      Append(out, kReplacement);
      copied = i + 1;
    }
    i += s.Length;
  }
  out.append(text, copied, text.size() - copied);
  return out;
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (const Sequence& s : CodePoints(text)) out.push_back(s.CodePoint);
  return out;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(std::u32string_view s) {
  std::string out;
  for (char32_t cp : s) Append(out, cp);
  return out;
}

void PopBack(std::string& s) {
  if (s.empty()) return;
  // The last sequence starts at most three continuation bytes back; it goes whole when it is well-formed and ends
  // the text, otherwise only the last byte goes.
  std::size_t start = s.size() - 1;
  while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  const Sequence last = DecodeAt(s, start);
  if (last.Valid && start + last.Length == s.size())
    s.erase(start);
  else
    s.pop_back();
}

std::size_t Length(std::string_view text) noexcept {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += DecodeAt(text, i).Length;
  return count;
}

bool IsWhiteSpace(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

bool IsBlank(std::string_view text) noexcept {
  for (const Sequence& s : CodePoints(text))
    if (!IsWhiteSpace(s.CodePoint)) return false;
  return true;
}

}  // namespace engine::utf8
