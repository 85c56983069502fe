#include "engine/text/text_shaper.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "text_fixture.hpp"

using namespace engine::text;
using text_test::Fonts;
using text_test::GlyphsAt;
using text_test::Style;
using text_test::XOf;

namespace {

TextLayout Lay(std::string_view text, const TextStyle& style) {
  TextShaper shaper(Fonts());
  return shaper.Layout(text, style);
}

// Source bytes of every word (split at ASCII spaces) in text.
std::vector<std::pair<size_t, size_t>> Words(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> words;
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t begin = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > begin) words.emplace_back(begin, i);
  }
  return words;
}

size_t LineOf(const TextLayout& layout, size_t glyph) {
  for (size_t l = 0; l < layout.Lines.size(); ++l) {
    const LineBox& line = layout.Lines[l];
    if (glyph >= line.FirstGlyph && glyph < line.FirstGlyph + line.GlyphCount) return l;
  }
  return layout.Lines.size();
}

}  // namespace

// --- Direction and order ----------------------------------------------------------------------------------------

TEST(TextShaper, PersianDigitsReadLeftToRightAtTheLeftOfAnRtlLabel) {
  const std::string text = "امتیاز ۱۲۳";
  for (TextDirection direction : {TextDirection::Auto, TextDirection::RightToLeft}) {
    TextStyle style = Style();
    style.Direction = direction;
    const TextLayout layout = Lay(text, style);
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_TRUE(layout.Lines[0].RightToLeft);
    const float one = XOf(layout, text, "۱"), two = XOf(layout, text, "۲"), three = XOf(layout, text, "۳");
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    const size_t space = text.find(' ');
    for (const PositionedGlyph& g : layout.Glyphs) {
      if (g.SourceOffset < space) {
        EXPECT_GT(g.X, three) << "word glyph at byte " << g.SourceOffset;
      }
      EXPECT_NE(g.Glyph, 0u) << "no .notdef box at byte " << g.SourceOffset;
      EXPECT_EQ(g.Face, style.Font);
    }
    // The word's first letter is its rightmost glyph.
    EXPECT_EQ(layout.Glyphs.back().SourceOffset, 0u);
  }
}

TEST(TextShaper, AClockReadsMinutesThenSecondsInEitherDirection) {
  const std::string text = "۲:۰۵";
  for (TextDirection direction : {TextDirection::Auto, TextDirection::RightToLeft, TextDirection::LeftToRight}) {
    TextStyle style = Style();
    style.Direction = direction;
    const TextLayout layout = Lay(text, style);
    const float two = XOf(layout, text, "۲"), colon = XOf(layout, text, ":");
    const float zero = XOf(layout, text, "۰"), five = XOf(layout, text, "۵");
    EXPECT_LT(two, colon);
    EXPECT_LT(colon, zero);
    EXPECT_LT(zero, five);
  }
}

TEST(TextShaper, BracketsAroundANumberInAnRtlLabelAreMirroredAndStayPaired) {
  const std::string text = "زمان (۱۲۳)";
  const TextLayout layout = Lay(text, Style());
  ASSERT_FALSE(layout.Empty());
  // Visual order from the left: ")" drawn as "(", the number, "(" drawn as ")", the space, the word.
  const PositionedGlyph& leftmost = layout.Glyphs.front();
  EXPECT_EQ(leftmost.SourceOffset, text.find(')'));
  TextStyle ltr = Style();
  ltr.Direction = TextDirection::LeftToRight;
  const PositionedGlyph open = Lay("(", ltr).Glyphs.at(0);
  EXPECT_EQ(leftmost.Face, open.Face);
  EXPECT_EQ(leftmost.Glyph, open.Glyph) << "the closing bracket at the left shows as an opening one";
  EXPECT_LT(XOf(layout, text, ")"), XOf(layout, text, "۱"));
  EXPECT_LT(XOf(layout, text, "۳"), XOf(layout, text, "("));
  EXPECT_LT(XOf(layout, text, "("), XOf(layout, text, "ز"));
}

TEST(TextShaper, AutoDirectionFollowsTheFirstStrongCharacter) {
  EXPECT_FALSE(Lay("Quiz امتیاز", Style()).Lines[0].RightToLeft);
  EXPECT_TRUE(Lay("۱۲ امتیاز Quiz", Style()).Lines[0].RightToLeft);
  // A paragraph of digits only takes the direction of its neighbour paragraph.
  const TextLayout layout = Lay("امتیاز\n۱۲", Style());
  ASSERT_EQ(layout.Lines.size(), 2u);
  EXPECT_TRUE(layout.Lines[1].RightToLeft);
  TextStyle ltr = Style();
  ltr.Direction = TextDirection::LeftToRight;
  EXPECT_FALSE(Lay("امتیاز", ltr).Lines[0].RightToLeft);
}

// --- Fallback faces ---------------------------------------------------------------------------------------------

TEST(TextShaper, LatinInAPersianLabelComesFromAFallbackFaceInReadingOrder) {
  const std::string text = "مرحله Quiz 1 تمام شد";
  const TextStyle style = Style();
  const TextLayout layout = Lay(text, style);
  ASSERT_FALSE(layout.Empty());
  EXPECT_TRUE(layout.Lines[0].RightToLeft);
  for (const PositionedGlyph& g : layout.Glyphs) EXPECT_NE(g.Glyph, 0u) << "a .notdef box at byte " << g.SourceOffset;
  const FaceId fallback = GlyphsAt(layout, text.find('Q')).at(0).Face;
  EXPECT_NE(fallback, style.Font);
  for (char c : std::string("Quiz")) {
    const auto glyphs = GlyphsAt(layout, text.find(c));
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].Face, fallback) << c;
  }
  EXPECT_LT(XOf(layout, text, "Q"), XOf(layout, text, "u"));
  EXPECT_LT(XOf(layout, text, "u"), XOf(layout, text, "i"));
  EXPECT_LT(XOf(layout, text, "i"), XOf(layout, text, "z"));
  EXPECT_LT(XOf(layout, text, "z"), XOf(layout, text, "1"));
  // The Latin run sits between the first Persian word (right) and the last (left).
  EXPECT_GT(XOf(layout, text, "م"), XOf(layout, text, "1"));
  EXPECT_LT(XOf(layout, text, "ش"), XOf(layout, text, "Q"));
}

TEST(TextShaper, ZeroWidthNonJoinerBreaksTheJoinWithinTheWordAndDrawsNothing) {
  const std::string withJoiner = "می\u200Cخواهم";
  const std::string joined = "میخواهم";
  const TextLayout layout = Lay(withJoiner, Style());
  ASSERT_EQ(layout.Glyphs.size(), 7u) << "seven letters, the non-joiner draws no glyph";
  for (const PositionedGlyph& g : layout.Glyphs) {
    EXPECT_EQ(g.Face, Style().Font) << "the non-joiner forces no fallback run";
    EXPECT_NE(g.Glyph, 0u);
  }
  // Before the non-joiner the yeh takes its final form, as at the end of "می"; joined it is medial.
  const uint32_t yeh = 2;
  const uint32_t final = GlyphsAt(Lay("می", Style()), yeh).at(0).Glyph;
  EXPECT_EQ(GlyphsAt(layout, yeh).at(0).Glyph, final);
  EXPECT_NE(GlyphsAt(Lay(joined, Style()), yeh).at(0).Glyph, final);
}

// --- Wrapping ---------------------------------------------------------------------------------------------------

TEST(TextShaper, WrapsAtSpacesAndNeverInsideAJoinedWord) {
  const std::string text = "بازیکن خوش‌آمدید به مسابقه بزرگ امروز ۱۲۳ امتیاز";
  const float unwrapped = Lay(text, Style()).Width;
  for (float fraction : {0.6f, 0.35f, 0.2f, 0.01f}) {
    TextStyle style = Style();
    style.Width = unwrapped * fraction;
    const TextLayout layout = Lay(text, style);
    ASSERT_GT(layout.Lines.size(), 1u) << fraction;
    // Every word's glyphs are on one line.
    for (const auto& [begin, end] : Words(text)) {
      std::set<size_t> lines;
      for (size_t i = 0; i < layout.Glyphs.size(); ++i) {
        const uint32_t at = layout.Glyphs[i].SourceOffset;
        if (at >= begin && at < end) lines.insert(LineOf(layout, i));
      }
      EXPECT_EQ(lines.size(), 1u) << text.substr(begin, end - begin) << " at " << fraction;
    }
    // Lines are consecutive in reading order, start and end at word boundaries, and fit unless a lone word.
    std::string joined;
    for (const LineBox& line : layout.Lines) {
      const std::string part = text.substr(line.SourceBegin, line.SourceEnd - line.SourceBegin);
      if (!joined.empty()) joined += ' ';
      joined += part;
      if (part.find(' ') != std::string::npos) {
        EXPECT_LE(line.Width, style.Width + 0.01f) << part;
      }
      EXPECT_TRUE(line.RightToLeft);
    }
    EXPECT_EQ(joined, text) << fraction;
  }
}

TEST(TextShaper, WrappedLinesKeepEachDirectionsOrder) {
  const std::string text = "مرحله Quiz one two three تمام شد";
  const float unwrapped = Lay(text, Style()).Width;
  for (float fraction : {0.45f, 0.6f, 0.75f}) {
    TextStyle style = Style();
    style.Width = unwrapped * fraction;
    const TextLayout layout = Lay(text, style);
    ASSERT_GT(layout.Lines.size(), 1u) << fraction;
    // Per line: Latin words left to right in reading order, Persian words right to left, each word's letters
    // in its own direction.
    for (size_t l = 0; l < layout.Lines.size(); ++l) {
      struct Word {
        bool latin;
        float minX, firstLetterX, lastLetterX;
      };
      std::vector<Word> words;
      for (const auto& [begin, end] : Words(text)) {
        std::vector<float> xs;
        for (size_t i = 0; i < layout.Glyphs.size(); ++i) {
          const uint32_t at = layout.Glyphs[i].SourceOffset;
          if (at >= begin && at < end && LineOf(layout, i) == l) xs.push_back(layout.Glyphs[i].X);
        }
        if (xs.empty()) continue;
        const bool latin = static_cast<unsigned char>(text[begin]) < 0x80;
        const size_t last = end - (latin ? 1 : 2);
        words.push_back({latin, *std::min_element(xs.begin(), xs.end()), GlyphsAt(layout, begin).at(0).X,
                         GlyphsAt(layout, last).at(0).X});
      }
      for (size_t w = 0; w < words.size(); ++w) {
        if (words[w].latin) {
          EXPECT_LT(words[w].firstLetterX, words[w].lastLetterX) << "line " << l;
        } else {
          EXPECT_GT(words[w].firstLetterX, words[w].lastLetterX) << "line " << l;
        }
        if (w == 0 || words[w].latin != words[w - 1].latin) continue;
        if (words[w].latin) {
          EXPECT_GT(words[w].minX, words[w - 1].minX) << "line " << l << " word " << w;
        } else {
          EXPECT_LT(words[w].minX, words[w - 1].minX) << "line " << l << " word " << w;
        }
      }
    }
  }
}

TEST(TextShaper, WrappingOffOrAnUnboundedBoxKeepsOneLine) {
  const std::string text = "بازیکن خوش‌آمدید به مسابقه";
  TextStyle style = Style();
  style.Width = 50;
  style.Wrap = false;
  EXPECT_EQ(Lay(text, style).Lines.size(), 1u);
  EXPECT_EQ(Lay(text, Style()).Lines.size(), 1u);
}

TEST(TextShaper, HardLineBreaksStartNewLinesSpacedByTheLineHeight) {
  TextStyle style = Style(30);
  style.LineSpacing = 1.5f;
  const TextLayout layout = Lay("یک\n\nسه", style);
  ASSERT_EQ(layout.Lines.size(), 3u);
  const float lineHeight = Fonts().Metrics(style.Font, 30).LineHeight;
  EXPECT_FLOAT_EQ(layout.Lines[1].Y - layout.Lines[0].Y, lineHeight * 1.5f);
  EXPECT_FLOAT_EQ(layout.Lines[2].Y - layout.Lines[1].Y, lineHeight * 1.5f);
  EXPECT_EQ(layout.Lines[1].GlyphCount, 0u);
  EXPECT_FLOAT_EQ(layout.Height, 2 * lineHeight * 1.5f + lineHeight);
  for (const LineBox& line : layout.Lines) {
    EXPECT_GT(line.Baseline, line.Y);
    EXPECT_LT(line.Baseline, line.Y + line.Height);
  }
}

// --- Alignment --------------------------------------------------------------------------------------------------

TEST(TextShaper, AlignsLinesInTheBox) {
  const std::string text = "امتیاز ۱۲۳";
  TextStyle style = Style();
  style.Width = 500;
  style.Height = 200;
  const TextLayout left = Lay(text, style);
  const float width = left.Lines.at(0).Width;
  const float height = left.Height;
  ASSERT_GT(width, 0);
  ASSERT_LT(width, 500);
  EXPECT_FLOAT_EQ(left.Lines[0].X, 0);
  EXPECT_FLOAT_EQ(left.Lines[0].Y, 0);
  EXPECT_FLOAT_EQ(left.BoxWidth, 500);
  EXPECT_FLOAT_EQ(left.BoxHeight, 200);

  struct Case {
    HorizontalAlign align;
    VerticalAlign valign;
    float x, y;
  };
  const Case cases[] = {
      {HorizontalAlign::Center, VerticalAlign::Middle, (500 - width) / 2, (200 - height) / 2},
      {HorizontalAlign::Right, VerticalAlign::Bottom, 500 - width, 200 - height},
      {HorizontalAlign::Right, VerticalAlign::Top, 500 - width, 0},
  };
  for (const Case& c : cases) {
    style.Align = c.align;
    style.VAlign = c.valign;
    const TextLayout layout = Lay(text, style);
    EXPECT_NEAR(layout.Lines[0].X, c.x, 1e-3);
    EXPECT_NEAR(layout.Lines[0].Y, c.y, 1e-3);
    EXPECT_NEAR(layout.X, c.x, 1e-3);
    EXPECT_NEAR(layout.Y, c.y, 1e-3);
    ASSERT_EQ(layout.Glyphs.size(), left.Glyphs.size());
    for (size_t i = 0; i < layout.Glyphs.size(); ++i) {
      EXPECT_NEAR(layout.Glyphs[i].X - left.Glyphs[i].X, c.x, 1e-3);
      EXPECT_NEAR(layout.Glyphs[i].Y - left.Glyphs[i].Y, c.y, 1e-3);
    }
  }
}

TEST(TextShaper, CentresEachWrappedLineOnItsOwn) {
  const std::string text = "بازیکن خوش‌آمدید به مسابقه بزرگ امروز";
  TextStyle style = Style();
  style.Width = 260;
  style.Align = HorizontalAlign::Center;
  const TextLayout layout = Lay(text, style);
  ASSERT_GT(layout.Lines.size(), 1u);
  for (const LineBox& line : layout.Lines) EXPECT_NEAR(line.X + line.Width / 2, 130, 1e-3);
}

TEST(TextShaper, AnUnboundedBoxIsTheContentsOwnSize) {
  TextStyle style = Style();
  style.Align = HorizontalAlign::Right;
  const TextLayout layout = Lay("امتیاز\nیک", style);
  ASSERT_EQ(layout.Lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout.BoxWidth, std::max(layout.Lines[0].Width, layout.Lines[1].Width));
  EXPECT_FLOAT_EQ(layout.BoxHeight, layout.Height);
  for (const LineBox& line : layout.Lines) EXPECT_FLOAT_EQ(line.X + line.Width, layout.BoxWidth);
}

TEST(TextShaper, GlyphAdvancesScaleWithTheSize) {
  const TextLayout small = Lay("امتیاز ۱۲۳", Style(20));
  const TextLayout large = Lay("امتیاز ۱۲۳", Style(40));
  EXPECT_FLOAT_EQ(small.PixelSize, 20);
  // Each glyph's advance is rounded to 1/64 px on its own.
  EXPECT_NEAR(large.Width, 2 * small.Width, static_cast<double>(small.Glyphs.size()) / 64);
}

// --- Bad input --------------------------------------------------------------------------------------------------

TEST(TextShaper, BadInputLaysOutNothing) {
  struct Case {
    const char* name;
    std::string text;
    void (*change)(TextStyle&);
  };
  const Case cases[] = {
      {"empty text", "", [](TextStyle&) {}},
      {"only dropped controls", std::string("\x01\x02", 2), [](TextStyle&) {}},
      {"no face", "امتیاز", [](TextStyle& s) { s.Font = kNoFace; }},
      {"unknown face", "امتیاز", [](TextStyle& s) { s.Font = 999999; }},
      {"NaN size", "امتیاز", [](TextStyle& s) { s.Size = std::nanf(""); }},
      {"negative size", "امتیاز", [](TextStyle& s) { s.Size = -12; }},
      {"zero size", "امتیاز", [](TextStyle& s) { s.Size = 0; }},
      {"infinite size", "امتیاز", [](TextStyle& s) { s.Size = kUnbounded; }},
      {"zero width", "امتیاز", [](TextStyle& s) { s.Width = 0; }},
      {"negative width", "امتیاز", [](TextStyle& s) { s.Width = -5; }},
      {"NaN width", "امتیاز", [](TextStyle& s) { s.Width = std::nanf(""); }},
      {"zero height", "امتیاز", [](TextStyle& s) { s.Height = 0; }},
      {"NaN height", "امتیاز", [](TextStyle& s) { s.Height = std::nanf(""); }},
  };
  for (const Case& c : cases) {
    TextStyle style = Style();
    c.change(style);
    const TextLayout layout = Lay(c.text, style);
    EXPECT_TRUE(layout.Empty()) << c.name;
    EXPECT_TRUE(layout.Lines.empty()) << c.name;
  }
}

TEST(TextShaper, MalformedUtf8ShowsReplacementCharacters) {
  const std::string text = "امتیاز \xFF\xD8";
  const TextLayout layout = Lay(text, Style());
  for (size_t offset : {text.size() - 2, text.size() - 1}) {
    const auto glyphs = GlyphsAt(layout, offset);
    ASSERT_EQ(glyphs.size(), 1u) << offset;
    EXPECT_NE(glyphs[0].Glyph, 0u) << "U+FFFD is drawn from a face that has it";
    EXPECT_TRUE(Fonts().HasGlyph(glyphs[0].Face, U'\uFFFD'));
  }
}

TEST(TextShaper, OddButValidInputStaysSane) {
  struct Case {
    const char* name;
    std::string text;
    void (*change)(TextStyle&);
    size_t lines;
  };
  const Case cases[] = {
      {"only line breaks", "\n\n", [](TextStyle&) {}, 3},
      {"only spaces", "   ", [](TextStyle& s) { s.Width = 1; }, 1},
      {"embedded NUL", std::string("ab\0cd", 5), [](TextStyle&) {}, 1},
      {"NaN line spacing", "یک\nدو", [](TextStyle& s) { s.LineSpacing = std::nanf(""); }, 2},
      {"a huge size", "یک", [](TextStyle& s) { s.Size = 1e9f; }, 1},
      {"a one-pixel box", "بازیکن خوش‌آمدید", [](TextStyle& s) { s.Width = 1, s.Height = 1; }, 2},
      {"lone combining mark", "\u064E", [](TextStyle&) {}, 1},
      {"unbalanced bidi controls", "\u202Bامتیاز\u2067Quiz", [](TextStyle&) {}, 1},
  };
  for (const Case& c : cases) {
    TextStyle style = Style();
    c.change(style);
    const TextLayout layout = Lay(c.text, style);
    EXPECT_EQ(layout.Lines.size(), c.lines) << c.name;
    EXPECT_TRUE(std::isfinite(layout.Width) && std::isfinite(layout.Height)) << c.name;
    EXPECT_LE(layout.PixelSize, kMaxPixelSize) << c.name;
    for (const PositionedGlyph& g : layout.Glyphs) EXPECT_TRUE(std::isfinite(g.X) && std::isfinite(g.Y)) << c.name;
  }
  TextStyle spacing = Style();
  const float natural = Lay("یک\nدو", spacing).Height;
  spacing.LineSpacing = -3;
  EXPECT_FLOAT_EQ(Lay("یک\nدو", spacing).Height, natural);
}

TEST(TextShaper, ALongParagraphWrapsWithoutTrouble) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "امتیاز ۱۲۳ Quiz ";
  TextStyle style = Style(24);
  style.Width = 300;
  const TextLayout layout = Lay(text, style);
  EXPECT_GT(layout.Lines.size(), 100u);
  EXPECT_GT(layout.Glyphs.size(), 4000u);
}
