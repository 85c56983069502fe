#include "engine/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

using engine::text::DecodeForLayout;

TEST(Utf8, DecodesPersianWithByteOffsets) {
  const auto d = DecodeForLayout("a\u0627\u06F1\u200C\U0001F600");
  EXPECT_EQ(d.CodePoints, (std::vector<char32_t>{U'a', 0x0627, 0x06F1, 0x200C, 0x1F600}));
  EXPECT_EQ(d.SourceOffsets, (std::vector<uint32_t>{0, 1, 3, 5, 8}));
}

TEST(Utf8, MalformedBytesBecomeOneReplacementEach) {
  struct Case {
    std::string input;
    std::vector<char32_t> expected;
  };
  const std::vector<Case> cases = {
      {"\xFF", {0xFFFD}},
      {"a\xC0\xAF"
       "b",
       {U'a', 0xFFFD, 0xFFFD, U'b'}},                          // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // encoded surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\xD8", {0xFFFD}},                                      // truncated at the end
      {"\xD8\x41", {0xFFFD, U'A'}},                            // continuation missing
      {"\x80\x80", {0xFFFD, 0xFFFD}},                          // lone continuations
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeForLayout(c.input).CodePoints, c.expected) << c.input.size();
}

TEST(Utf8, NormalisesLineBreaksAndDropsControls) {
  const std::string input = std::string("a\r\nb\rc\td") + '\0' + "e\x1B" + "f\u2028g\u2029h\u0085i";
  EXPECT_EQ(DecodeForLayout(input).CodePoints, (std::vector<char32_t>{U'a', U'\n', U'b', U'\n', U'c', U' ', U'd', U'e',
                                                                      U'f', U'\n', U'g', U'\n', U'h', U'i'}));
  EXPECT_TRUE(DecodeForLayout("").CodePoints.empty());
}
