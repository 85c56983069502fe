// UTF-8 by code points, the one decoder of client and backend: decode one sequence, walk a text, check it, clean
// it, encode, drop the last character, count, and the Unicode White_Space set.
// Well-formed means RFC 3629: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no sequence cut
// short. Anything else is malformed one byte at a time (each such byte is one U+FFFD), so no input is ever misread
// as ASCII and a bad lead byte never swallows the quote or control byte after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One sequence of a text: where it starts, what it decodes to (U+FFFD when malformed) and how many bytes it takes
// (1 for a malformed byte).
struct Sequence {
  std::size_t Offset = 0;
  char32_t CodePoint = kReplacement;
  std::size_t Length = 1;  // a full word: the walking loops compile to tighter code than with a byte
  bool Valid = false;
};

namespace detail {
// Out of line and cold: the decoder's paths for well-formed text then stay branches the processor predicts, rather
// than selects whose result the next position waits for.
[[gnu::cold, gnu::noinline]] constexpr Sequence Malformed(std::size_t at) noexcept {
  return {at, kReplacement, 1, false};
}
}  // namespace detail

// Decodes the sequence that starts at text[at]; at must be below text.size().
constexpr Sequence DecodeAt(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t k) -> char32_t { return static_cast<unsigned char>(text[at + k]); };
  const std::size_t left = text.size() - at;
  const char32_t c = byte(0);
  if (c < 0x80) return {at, c, 1, true};
  const auto continuation = [](char32_t b) { return (b & 0xC0) == 0x80; };
  // The lead byte fixes the length; the allowed range of the second byte rules out overlong forms (E0, F0),
  // surrogates (ED) and values above U+10FFFF (F4). Continuation bytes, C0, C1 and F5..FF never start one.
  if (c < 0xC2) return detail::Malformed(at);
  if (c < 0xE0) {
    if (left < 2) return detail::Malformed(at);
    const char32_t b1 = byte(1);
    if (!continuation(b1)) return detail::Malformed(at);
    return {at, ((c & 0x1F) << 6) | (b1 & 0x3F), 2, true};
  }
  if (c < 0xF0) {
    if (left < 3) return detail::Malformed(at);
    const char32_t b1 = byte(1), b2 = byte(2);
    const char32_t lowest = c == 0xE0 ? 0xA0 : 0x80, highest = c == 0xED ? 0x9F : 0xBF;
    if (b1 < lowest || b1 > highest || !continuation(b2)) return detail::Malformed(at);
    return {at, ((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F), 3, true};
  }
  if (c < 0xF5) {
    if (left < 4) return detail::Malformed(at);
    const char32_t b1 = byte(1), b2 = byte(2), b3 = byte(3);
    const char32_t lowest = c == 0xF0 ? 0x90 : 0x80, highest = c == 0xF4 ? 0x8F : 0xBF;
    if (b1 < lowest || b1 > highest || !continuation(b2) || !continuation(b3)) return detail::Malformed(at);
    return {at, ((c & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F), 4, true};
  }
  return detail::Malformed(at);
}

// The sequences of a text in order, without copying it: for (const utf8::Sequence& s : utf8::CodePoints(text)).
class CodePoints {
 public:
  class Iterator {
   public:
    constexpr Iterator(std::string_view text, std::size_t at) noexcept : text(text), current{at} { Read(); }
    constexpr const Sequence& operator*() const noexcept { return current; }
    constexpr const Sequence* operator->() const noexcept { return &current; }
    constexpr Iterator& operator++() noexcept {
      current.Offset += current.Length;
      Read();
      return *this;
    }
    constexpr bool operator==(const Iterator& other) const noexcept { return current.Offset == other.current.Offset; }

   private:
    constexpr void Read() noexcept {
      if (current.Offset < text.size()) current = DecodeAt(text, current.Offset);
    }

    std::string_view text;
    Sequence current;
  };

  constexpr explicit CodePoints(std::string_view text) noexcept : text(text) {}
  constexpr Iterator begin() const noexcept { return {text, 0}; }
  constexpr Iterator end() const noexcept { return {text, text.size()}; }

 private:
  std::string_view text;
};

// True when every byte belongs to a well-formed sequence (an empty text is valid).
bool IsValid(std::string_view text) noexcept;
// The text with each malformed byte replaced by U+FFFD; well-formed text comes back unchanged.
std::string Clean(std::string_view text);

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);
void Append(std::string& out, char32_t codePoint);
// Removes the last code point (and a malformed tail byte by byte).
void PopBack(std::string& text);
// Code points as Decode counts them (a malformed byte counts as one).
std::size_t Length(std::string_view text) noexcept;

// White space as the Unicode White_Space property defines it (the set the platform's trimming uses).
bool IsWhiteSpace(char32_t c);
// Nothing but white space (empty text included): a name of no-break or ideographic spaces is no name either.
bool IsBlank(std::string_view text) noexcept;

}  // namespace engine::utf8
