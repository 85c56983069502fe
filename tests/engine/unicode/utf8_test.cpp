#include "engine/unicode/utf8.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(Utf8, MalformedBytesBecomeOneReplacementEach) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"ascii and Persian", "a\xDB\xB1", U"a\u06F1"},
      {"truncated sequence", "\xE2\x82", U"\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"stray continuation", "\x80x", U"\uFFFDx"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::Decode(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodeRoundTripsAndPopBackDropsOneCharacter) {
  const std::u32string text = U"س\u200Cلام 😀";
  std::string bytes = utf8::Encode(text);
  EXPECT_EQ(utf8::Decode(bytes), text);
  EXPECT_EQ(utf8::Length(bytes), text.size());
  utf8::PopBack(bytes);
  EXPECT_EQ(utf8::Decode(bytes), text.substr(0, text.size() - 1));
  std::string broken = "ab\xE2\x82";
  utf8::PopBack(broken);
  EXPECT_EQ(broken, "ab\xE2");
}

TEST(Utf8, WhiteSpaceIsTheUnicodeSet) {
  for (char32_t c : {U' ', U'\t', U'\u00A0', U'\u2003', U'\u3000'}) EXPECT_TRUE(utf8::IsWhiteSpace(c)) << int(c);
  for (char32_t c : {U'a', U'\u200C', U'\u06F1', U'\uFEFF'}) EXPECT_FALSE(utf8::IsWhiteSpace(c)) << int(c);
}
