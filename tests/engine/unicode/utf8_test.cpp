#include "engine/unicode/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

// Usable at compile time, so tables of literals can be checked once.
static_assert(utf8::DecodeAt("\xD8\xB3", 0).CodePoint == 0x0633);
static_assert(!utf8::DecodeAt("\xED\xA0\x80", 0).Valid);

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

// Each case: the bytes, then what DecodeAt reads at each sequence start in turn (code point, length, valid).
TEST(Utf8, DecodeAtReadsWellFormedSequencesAndRejectsTheRestByteByByte) {
  struct Step {
    char32_t codePoint;
    std::size_t length;
    bool valid;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Step> steps;
  };
  constexpr char32_t R = utf8::kReplacement;
  const Case cases[] = {
      {"ascii", "a\x7F", {{U'a', 1, true}, {0x7F, 1, true}}},
      {"nul is a character", std::string("\0", 1), {{0, 1, true}}},
      {"two-byte, lowest and highest", "\xC2\x80\xDF\xBF", {{0x80, 2, true}, {0x7FF, 2, true}}},
      {"two-byte Persian", "\xDB\xB1", {{0x06F1, 2, true}}},
      {"three-byte, lowest and ZWNJ", "\xE0\xA0\x80\xE2\x80\x8C", {{0x800, 3, true}, {0x200C, 3, true}}},
      {"three-byte around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {{0xD7FF, 3, true}, {0xE000, 3, true}}},
      {"four-byte, lowest and highest", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {{0x10000, 4, true}, {0x10FFFF, 4, true}}},
      {"overlong two-byte NUL", "\xC0\x80", {{R, 1, false}, {R, 1, false}}},
      {"overlong two-byte C1", "\xC1\xBF", {{R, 1, false}, {R, 1, false}}},
      {"overlong three-byte NUL", "\xE0\x80\x80", {{R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"overlong four-byte NUL", "\xF0\x80\x80\x80", {{R, 1, false}, {R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"overlong four-byte U+FFFF", "\xF0\x8F\xBF\xBF", {{R, 1, false}, {R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"high surrogate", "\xED\xA0\x80", {{R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"low surrogate", "\xED\xBF\xBF", {{R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {{R, 1, false}, {R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"F5 lead", "\xF5\x80\x80\x80", {{R, 1, false}, {R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"FF and FE", "\xFF\xFE", {{R, 1, false}, {R, 1, false}}},
      {"lone continuations",
       "\x80\xBF"
       "a",
       {{R, 1, false}, {R, 1, false}, {U'a', 1, true}}},
      {"two-byte truncated at the end", "a\xD8", {{U'a', 1, true}, {R, 1, false}}},
      {"three-byte truncated at the end", "\xE2\x82", {{R, 1, false}, {R, 1, false}}},
      {"four-byte truncated at the end", "\xF0\x9F\x98", {{R, 1, false}, {R, 1, false}, {R, 1, false}}},
      {"bad lead then a quote", "\xC3\"x", {{R, 1, false}, {U'"', 1, true}, {U'x', 1, true}}},
      {"cut three-byte then a newline", "\xE2\x82\n", {{R, 1, false}, {R, 1, false}, {U'\n', 1, true}}},
      {"four-byte lead then a backslash", "\xF0\x9F\\", {{R, 1, false}, {R, 1, false}, {U'\\', 1, true}}},
  };
  for (const auto& c : cases) {
    std::vector<Step> read;
    std::size_t at = 0;
    while (at < c.bytes.size()) {
      const utf8::Sequence s = utf8::DecodeAt(c.bytes, at);
      EXPECT_EQ(s.Offset, at) << c.name;
      read.push_back({s.CodePoint, s.Length, s.Valid});
      at += s.Length;
    }
    ASSERT_EQ(read.size(), c.steps.size()) << c.name;
    for (std::size_t k = 0; k < read.size(); ++k) {
      EXPECT_EQ(read[k].codePoint, c.steps[k].codePoint) << c.name << " #" << k;
      EXPECT_EQ(read[k].length, c.steps[k].length) << c.name << " #" << k;
      EXPECT_EQ(read[k].valid, c.steps[k].valid) << c.name << " #" << k;
    }

    // The whole-text helpers agree with the step-by-step reading.
    bool allValid = true;
    std::u32string points;
    std::string cleaned;
    for (const Step& s : c.steps) {
      allValid = allValid && s.valid;
      points.push_back(s.codePoint);
      utf8::Append(cleaned, s.codePoint);
    }
    EXPECT_EQ(utf8::IsValid(c.bytes), allValid) << c.name;
    EXPECT_EQ(utf8::Decode(c.bytes), points) << c.name;
    EXPECT_EQ(utf8::Length(c.bytes), points.size()) << c.name;
    EXPECT_EQ(utf8::Clean(c.bytes), allValid ? c.bytes : cleaned) << c.name;
    EXPECT_TRUE(utf8::IsValid(utf8::Clean(c.bytes))) << c.name;
    std::vector<std::size_t> offsets;
    for (const utf8::Sequence& s : utf8::CodePoints(c.bytes)) offsets.push_back(s.Offset);
    std::vector<std::size_t> expectedOffsets;
    for (std::size_t k = 0, o = 0; k < c.steps.size(); o += c.steps[k].length, ++k) expectedOffsets.push_back(o);
    EXPECT_EQ(offsets, expectedOffsets) << c.name;
  }
  EXPECT_TRUE(utf8::IsValid(""));
  EXPECT_EQ(utf8::Clean(""), "");
  EXPECT_EQ(utf8::CodePoints("").begin(), utf8::CodePoints("").end());
}

// A malformed tail goes one byte at a time, as it decodes; a well-formed last character goes whole.
TEST(Utf8, PopBackDropsWhatDecodeCountsAsTheLastCharacter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ab\xC0\xAF", "ab\xC0"},                // overlong: two characters, so one byte goes
      {"a\xED\xA0\x80", "a\xED\xA0"},          // surrogate
      {"a\xF0\x9F\x98\x80", "a"},              // emoji
      {"a\x80\x80\x80\x80", "a\x80\x80\x80"},  // more continuation bytes than a character has
      {"\xC3\xA9\x80", "\xC3\xA9"},            // a stray continuation after a whole character
      {"x", ""},
  };
  for (auto& c : cases) {
    const std::size_t before = utf8::Length(c.in);
    utf8::PopBack(c.in);
    EXPECT_EQ(c.in, c.out);
    EXPECT_EQ(utf8::Length(c.in), before - 1) << c.out;
  }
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

TEST(Utf8, IsBlankWhenNothingButWhiteSpace) {
  struct Case {
    const char* text;
    bool blank;
  } cases[] = {
      {"", true},        {" \t\n", true},     {"\xC2\xA0\xE3\x80\x80", true},  // no-break and ideographic spaces
      {" a ", false},    {"\xD8\xB9", false}, {"\xE2\x80\x8C", false},         // a letter; ZWNJ is no white space
      {" \xC0 ", false},                                                       // a malformed byte is not blank
  };
  for (const Case& c : cases) EXPECT_EQ(engine::utf8::IsBlank(c.text), c.blank) << testing::PrintToString(c.text);
}
