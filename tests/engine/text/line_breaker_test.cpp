#include "engine/text/line_breaker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::text::BreakLines;
using engine::text::LineRange;

namespace {

// Every character 10 px wide.
std::vector<std::u32string> Lines(const std::u32string& text, float width) {
  const std::vector<float> advances(text.size(), 10.0f);
  std::vector<std::u32string> out;
  for (const LineRange& r : BreakLines(text, advances, width)) out.push_back(text.substr(r.Begin, r.End - r.Begin));
  return out;
}

}  // namespace

TEST(LineBreaker, FillsEachLineGreedilyAndDropsTheBreakSpaces) {
  EXPECT_EQ(Lines(U"aaa bb cc dddd", 60), (std::vector<std::u32string>{U"aaa bb", U"cc", U"dddd"}));
  EXPECT_EQ(Lines(U"aaa bb cc dddd", 200), (std::vector<std::u32string>{U"aaa bb cc dddd"}));
  // Exactly the width fits.
  EXPECT_EQ(Lines(U"aaa bb", 60), (std::vector<std::u32string>{U"aaa bb"}));
  EXPECT_EQ(Lines(U"aa  bb", 40), (std::vector<std::u32string>{U"aa", U"bb"}));
}

TEST(LineBreaker, AWordWiderThanTheBoxStandsAloneAndIsNotSplit) {
  EXPECT_EQ(Lines(U"a bbbbbbbb c", 30), (std::vector<std::u32string>{U"a", U"bbbbbbbb", U"c"}));
  EXPECT_EQ(Lines(U"bbbbbbbb", 30), (std::vector<std::u32string>{U"bbbbbbbb"}));
}

TEST(LineBreaker, BreaksOnlyAtBreakSpaces) {
  // No-break space, narrow no-break space and the zero-width non-joiner hold words together.
  EXPECT_EQ(Lines(U"aa\u00A0bb cc\u202Fdd ee\u200Cff", 30),
            (std::vector<std::u32string>{U"aa\u00A0bb", U"cc\u202Fdd", U"ee\u200Cff"}));
  // The zero-width space and ideographic space are break opportunities.
  EXPECT_EQ(Lines(U"aaa\u200Bbbb\u3000ccc", 30), (std::vector<std::u32string>{U"aaa", U"bbb", U"ccc"}));
}

TEST(LineBreaker, KeepsLeadingAndTrailingSpacesOfTheParagraph) {
  EXPECT_EQ(Lines(U"  aa bb  ", 40), (std::vector<std::u32string>{U"  aa", U"bb  "}));
  EXPECT_EQ(Lines(U"   ", 10), (std::vector<std::u32string>{U"   "}));
  EXPECT_EQ(Lines(U"", 10), (std::vector<std::u32string>{U""}));
}
