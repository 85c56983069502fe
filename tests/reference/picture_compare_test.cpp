/*
 * Tests the comparison on synthetic pictures whose differing pixels can be counted by hand. Blank,
 * Paint and Label build a plain page with three thin strokes; the tests then shift, tint, speckle
 * or resize it and check the verdict, the count and the difference picture.
 */
#include "picture_compare.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace reference_pictures {
namespace {

// Paper and ink are at least 170 apart in red, green and blue, far beyond the default tolerance of
// 16, so swapping one for the other always counts.
constexpr engine::Rgba kPaper{250, 244, 230, 255};
constexpr engine::Rgba kInk{40, 30, 60, 255};

engine::Pixels Blank(int w = 540, int h = 960, engine::Rgba colour = kPaper) {
  engine::Pixels p;
  p.width = w;
  p.height = h;
  p.rgba.resize(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    p.rgba[i * 4] = colour.r, p.rgba[i * 4 + 1] = colour.g, p.rgba[i * 4 + 2] = colour.b, p.rgba[i * 4 + 3] = colour.a;
  }
  return p;
}

// Nothing is clipped: the rectangle must lie inside the picture, or the writes land in a
// neighbouring row or outside the buffer.
void Paint(engine::Pixels& p, int x0, int y0, int w, int h, engine::Rgba colour) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      std::uint8_t* px = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
      px[0] = colour.r, px[1] = colour.g, px[2] = colour.b, px[3] = colour.a;
    }
}

// A label of three thin strokes, as a line of small text draws them.
void Label(engine::Pixels& p, int x, int y) {
  for (int stroke = 0; stroke < 3; ++stroke) Paint(p, x + stroke * 12, y, 3, 24, kInk);
}

TEST(PictureCompare, ToleratesSmallNoiseAndCatchesShiftsAndResizes) {
  const engine::Pixels reference = [] {
    engine::Pixels p = Blank();
    Label(p, 200, 300);
    return p;
  }();
  struct Case {
    const char* what;
    engine::Pixels actual;
    bool matches;
  };
  engine::Pixels shifted = Blank(), noisy = reference, speck = reference, tinted = reference;
  Label(shifted, 201, 300);  // one pixel to the right: each stroke gains a column and loses one
  // Flipping the low four bits turns the paper's red from 250 to 245 and the ink's from 40 to 39.
  for (size_t i = 0; i < noisy.rgba.size(); i += 4) noisy.rgba[i] = std::uint8_t(noisy.rgba[i] ^ 0x0F);  // ≤ 15
  Paint(speck, 10, 10, 5, 8, kInk);  // 40 pixels: the most that may differ
  // Blue drops from 230 to 115 on paper and from 60 to 30 on ink, so both colours exceed the
  // tolerance.
  for (size_t i = 2; i < tinted.rgba.size(); i += 4) tinted.rgba[i] = std::uint8_t(tinted.rgba[i] / 2);
  const Case cases[] = {
      {"the same picture", reference, true},
      {"every red channel off by up to 15", noisy, true},
      {"40 differing pixels", speck, true},
      {"a label one pixel to the right", shifted, false},
      {"the blue of every pixel halved", tinted, false},
      {"another size", Blank(540, 961), false},
      {"nothing", engine::Pixels{}, false},
  };
  for (const Case& c : cases) {
    const Comparison result = Compare(reference, c.actual, Tolerance{});
    EXPECT_EQ(result.Matches(Tolerance{}), c.matches) << c.what << ": " << result.Describe();
  }
  // Three strokes, two changed columns each, 24 rows: 144 pixels, above the 40 allowed.
  EXPECT_EQ(Compare(reference, shifted, Tolerance{}).differing, 3 * 2 * 24);
}

TEST(PictureCompare, TheDifferencePictureMarksExactlyTheDifferingPixelsInRed) {
  engine::Pixels reference = Blank(60, 40), actual = Blank(60, 40);
  Label(reference, 10, 5);
  Label(actual, 11, 5);
  const engine::Pixels diff = DifferencePicture(reference, actual, Tolerance{});
  ASSERT_EQ(diff.width, 60);
  ASSERT_EQ(diff.height, 40);
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      // Plain inequality can stand in for the tolerance here because just the two distant colours
      // occur.
      const bool differs = reference.At(x, y) != actual.At(x, y);
      const engine::Rgba d = diff.At(x, y);
      // Matching pixels come out grey with equal channels, so they cannot be mistaken for the red.
      EXPECT_EQ(d == (engine::Rgba{255, 0, 0, 255}), differs) << x << "," << y;
      red += differs;
    }
  EXPECT_EQ(red, Compare(reference, actual, Tolerance{}).differing);
  EXPECT_TRUE(DifferencePicture(reference, Blank(61, 40), Tolerance{}).Empty());
}

}  // namespace
}  // namespace reference_pictures
