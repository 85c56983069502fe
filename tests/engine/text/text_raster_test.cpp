#include "engine/text/text_raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "text_fixture.hpp"

using namespace engine::text;
using text_test::Style;
using text_test::System;

namespace {

struct Alpha {
  int Width = 0, Height = 0;
  std::vector<int> Values;
  int At(int x, int y) const { return Values[static_cast<size_t>(y) * Width + x]; }
};

RgbaImage Render(std::string_view text, Colour colour = {0, 0, 0, 255}) {
  TextStyle style = Style(40);
  style.Direction = TextDirection::RightToLeft;
  return RenderText(*System().Layout(text, style), System().Atlas(), colour);
}

// The image's alpha cropped to its ink.
Alpha Ink(const RgbaImage& image) {
  int left = image.Width, top = image.Height, right = -1, bottom = -1;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      if (image.At(x, y).A == 0) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  Alpha out;
  if (right < 0) return out;
  out.Width = right - left + 1, out.Height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) out.Values.push_back(image.At(x, y).A);
  }
  return out;
}

struct Match {
  int X = -1, Y = -1;
  long Difference = std::numeric_limits<long>::max();
  long Ink = 0;
};

// Where the template's alpha best matches the image's (least sum of absolute differences).
Match Find(const RgbaImage& image, const Alpha& pattern) {
  Match best;
  for (int v : pattern.Values) best.Ink += v;
  for (int y = 0; y + pattern.Height <= image.Height; ++y) {
    for (int x = 0; x + pattern.Width <= image.Width; ++x) {
      long difference = 0;
      for (int py = 0; py < pattern.Height && difference < best.Difference; ++py) {
        for (int px = 0; px < pattern.Width; ++px)
          difference += std::abs(image.At(x + px, y + py).A - pattern.At(px, py));
      }
      if (difference < best.Difference) best = {x, y, difference, best.Ink};
    }
  }
  return best;
}

}  // namespace

long InkIn(const RgbaImage& image, int fromX, int toX) {
  long ink = 0;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = std::max(0, fromX); x < std::min(image.Width, toX); ++x) ink += image.At(x, y).A;
  }
  return ink;
}

TEST(TextRaster, TheDrawnLabelShowsTheDigitsInReadingOrderLeftOfTheWord) {
  const RgbaImage label = Render("امتیاز ۱۲۳");
  ASSERT_GT(label.Width, 0);
  Match digit[3];
  Alpha patterns[3];
  const char* digits[] = {"۱", "۲", "۳"};
  for (int i = 0; i < 3; ++i) {
    patterns[i] = Ink(Render(digits[i]));
    ASSERT_GT(patterns[i].Width, 0) << digits[i];
    digit[i] = Find(label, patterns[i]);
    // Each digit is drawn in the label as it is drawn alone, give or take a neighbour's anti-aliased edge.
    EXPECT_LT(digit[i].Difference, digit[i].Ink / 50) << digits[i];
  }
  EXPECT_LT(digit[0].X, digit[1].X);
  EXPECT_LT(digit[1].X, digit[2].X);
  // Nothing left of the number; right of it, all of the word's ink.
  const int numberEnd = digit[2].X + patterns[2].Width;
  EXPECT_EQ(InkIn(label, 0, digit[0].X), 0);
  const RgbaImage word = Render("امتیاز");
  const long wordInk = InkIn(word, 0, word.Width);
  EXPECT_NEAR(static_cast<double>(InkIn(label, numberEnd, label.Width)), static_cast<double>(wordInk),
              0.03 * static_cast<double>(wordInk));
}

TEST(TextRaster, PaintsInTheGivenColourWithCoverageAsAlpha) {
  const Colour colour{200, 30, 10, 255};
  const RgbaImage image = Render("امتیاز", colour);
  int solid = 0, partial = 0;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const Colour c = image.At(x, y);
      if (c.A == 0) continue;
      EXPECT_EQ(c.R, colour.R);
      EXPECT_EQ(c.G, colour.G);
      EXPECT_EQ(c.B, colour.B);
      (c.A == 255 ? solid : partial)++;
    }
  }
  EXPECT_GT(solid, 50);
  EXPECT_GT(partial, 10) << "edges are anti-aliased";

  const RgbaImage faint = Render("امتیاز", {200, 30, 10, 128});
  int strongest = 0;
  for (int y = 0; y < faint.Height; ++y) {
    for (int x = 0; x < faint.Width; ++x) strongest = std::max<int>(strongest, faint.At(x, y).A);
  }
  EXPECT_EQ(strongest, 128);
}

TEST(TextRaster, BlendsOverWhatIsAlreadyThere) {
  TextStyle style = Style(40);
  const auto layout = System().Layout("امتیاز", style);
  RgbaImage image(static_cast<int>(std::ceil(layout->BoxWidth)), static_cast<int>(std::ceil(layout->BoxHeight)));
  for (size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = 255;  // opaque white
  DrawText(image, *layout, System().Atlas(), {0, 0, 0, 255});
  int black = 0, grey = 0;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const Colour c = image.At(x, y);
      EXPECT_EQ(c.A, 255);
      EXPECT_TRUE(c.R == c.G && c.G == c.B);
      if (c.R == 0) ++black;
      if (c.R > 0 && c.R < 255) ++grey;
    }
  }
  EXPECT_GT(black, 50);
  EXPECT_GT(grey, 10);
}

TEST(TextRaster, ClipsAndIgnoresWhatCannotBeDrawn) {
  const auto layout = System().Layout("امتیاز ۱۲۳", Style(40));
  RgbaImage image(20, 20);
  const std::vector<uint8_t> blank = image.Pixels;
  DrawText(image, *layout, System().Atlas(), {0, 0, 0, 255}, -5000, -5000);
  DrawText(image, *layout, System().Atlas(), {0, 0, 0, 255}, std::nanf(""), 0);
  DrawText(image, *layout, System().Atlas(), {0, 0, 0, 255}, 1e30f, 1e30f);
  DrawText(image, *layout, System().Atlas(), {0, 0, 0, 0});
  EXPECT_EQ(image.Pixels, blank);
  // The middle of the line's ink around the image.
  DrawText(image, *layout, System().Atlas(), {0, 0, 0, 255}, 10 - layout->Width / 2, 10 - layout->Lines[0].Baseline);
  EXPECT_NE(image.Pixels, blank) << "a partly visible label is drawn where it shows";

  const RgbaImage nothing = RenderText(*System().Layout("", Style()), System().Atlas(), {0, 0, 0, 255});
  EXPECT_EQ(nothing.Width, 0);
  EXPECT_TRUE(nothing.Pixels.empty());
  EXPECT_EQ(RgbaImage(-4, 1 << 30).Pixels.size(), 0u);
  EXPECT_EQ(RgbaImage(3, 2).At(5, 5).A, 0);
}

TEST(TextRaster, CoverageExpandsToWhiteRgba) {
  const auto layout = System().Layout("ا", Style(40));
  const AtlasGlyph* g = System().Atlas().Get(layout->Glyphs.at(0).Face, layout->Glyphs.at(0).Glyph, 40);
  ASSERT_TRUE(g && !g->Rect.Empty());
  const AtlasPage& page = System().Atlas().Page(g->Page);
  const std::vector<uint8_t> rgba = CoverageToRgba(page);
  ASSERT_EQ(rgba.size(), page.Alpha.size() * 4);
  const size_t at = static_cast<size_t>(g->Rect.Y + g->Rect.Height / 2) * page.Width + g->Rect.X + g->Rect.Width / 2;
  EXPECT_EQ(rgba[at * 4 + 3], page.Alpha[at]);
  EXPECT_EQ(rgba[at * 4], 255);
}
