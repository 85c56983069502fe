// The pictures say what their names say: the currency "فیروزه" is a turquoise stone and "طلا" a gold coin wherever
// they are drawn (the shared icons and the shop's generated packs), and each cosmetic's colour is the one in its
// catalogue name ("پرچم سرخ" is red, "پایه بلورین" icy). Checked on the rasters, by the mean colour of a region.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/render/image_file.hpp"
#include "engine/store/paths.hpp"
#include "ui/art/currency_art.hpp"

namespace {

namespace art = Tarkamon::art;

struct Mean {
  double r = 0, g = 0, b = 0;
};

// The mean colour of the opaque pixels in [x0, x1) × [y0, y1) (the whole picture when the box is empty).
std::optional<Mean> MeanOf(const engine::Pixels& p, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0) {
  if (x1 <= x0) x0 = 0, y0 = 0, x1 = p.width, y1 = p.height;
  Mean m;
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      if (px[3] < 250) continue;
      m.r += px[0], m.g += px[1], m.b += px[2];
      ++n;
    }
  if (n < 20) return std::nullopt;
  m.r /= n, m.g /= n, m.b /= n;
  return m;
}

enum class Hue { Red, Gold, Green, Blue, Turquoise, Purple, Brown, Grey, Icy, NightBlue };

// Broad bands, enough to tell a red ruby from a turquoise or a blue flag from a red one.
bool Is(Hue hue, const Mean& m) {
  switch (hue) {
    case Hue::Red:
      return m.r > 150 && m.r > m.g + 70 && m.r > m.b + 50;
    case Hue::Gold:
      return m.r > 170 && m.g > 120 && m.b < m.g - 60;
    case Hue::Green:
      return m.g > m.r + 30 && m.g > m.b + 20;
    case Hue::Blue:
      return m.b > m.r + 70 && m.b > m.g + 20;
    case Hue::Turquoise:
      return m.g > m.r + 60 && m.b > m.r + 50 && std::abs(m.g - m.b) < 45;
    case Hue::Purple:
      return m.r > m.g + 20 && m.b > m.g + 40;
    case Hue::Brown:
      return m.r > m.g + 20 && m.g > m.b + 10 && m.r < 200;
    case Hue::Grey:
      return std::abs(m.r - m.b) < 30 && std::abs(m.r - m.g) < 30 && m.r > 90;
    case Hue::Icy:
      return m.b > m.r + 25 && m.g > m.r + 15 && m.r > 110;
    case Hue::NightBlue:
      return m.b > m.r + 40 && m.b < 170;
  }
  return false;
}

std::string Describe(const Mean& m) {
  return "mean rgb " + std::to_string(static_cast<int>(m.r)) + ", " + std::to_string(static_cast<int>(m.g)) + ", " +
         std::to_string(static_cast<int>(m.b));
}

std::optional<engine::Pixels> Raster(const std::string& svg) { return engine::RasteriseSvgData(svg, {}, "test"); }

std::optional<engine::Pixels> AssetRaster(const std::string& relative) {
  std::ifstream in(engine::paths::AssetsDirectory() / relative, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return Raster(text.str());
}

TEST(ArtColours, TheCurrencyIconsAreATurquoiseStoneAndAGoldCoin) {
  const auto stone = Raster(art::TurquoiseSvg()), coin = Raster(art::GoldCoinSvg());
  ASSERT_TRUE(stone && coin);
  const auto s = MeanOf(*stone), c = MeanOf(*coin);
  ASSERT_TRUE(s && c);
  EXPECT_TRUE(Is(Hue::Turquoise, *s)) << Describe(*s);
  EXPECT_FALSE(Is(Hue::Red, *s)) << Describe(*s);
  EXPECT_TRUE(Is(Hue::Gold, *c)) << Describe(*c);
}

struct Case {
  const char* file;
  Hue hue;
  int x0, y0, x1, y1;  // the region that carries the colour; empty: the whole picture
};

class GeneratedArt : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedArt, CarriesTheColourOfItsName) {
  const Case c = GetParam();
  const auto pixels = AssetRaster(c.file);
  ASSERT_TRUE(pixels) << c.file << " is missing or does not draw";
  const auto mean = MeanOf(*pixels, c.x0, c.y0, c.x1, c.y1);
  ASSERT_TRUE(mean) << c.file << ": nothing opaque in the region";
  EXPECT_TRUE(Is(c.hue, *mean)) << c.file << ": " << Describe(*mean);
}

// Flags: the cloth left of the emblem. Bases: the plinth's face. Castles: the curtain wall beside the gate.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, GeneratedArt,
    ::testing::Values(Case{"Assets/Art/Flags/flag_1.svg", Hue::Blue, 32, 28, 48, 70},            // پرچم آبی
                      Case{"Assets/Art/Flags/flag_2.svg", Hue::Red, 32, 28, 48, 70},             // پرچم سرخ
                      Case{"Assets/Art/Flags/flag_3.svg", Hue::Green, 32, 28, 48, 70},           // پرچم سبز
                      Case{"Assets/Art/Flags/flag_4.svg", Hue::Gold, 32, 28, 48, 70},            // پرچم طلایی
                      Case{"Assets/Art/Flags/flag_5.svg", Hue::Purple, 32, 28, 48, 70},          // پرچم اژدها
                      Case{"Assets/Art/Flags/flag_6.svg", Hue::NightBlue, 32, 28, 48, 70},       // پرچم ستاره
                      Case{"Assets/Art/FlagBases/flagbase_1.svg", Hue::Brown, 24, 38, 104, 56},  // پایه چوبی
                      Case{"Assets/Art/FlagBases/flagbase_2.svg", Hue::Grey, 24, 38, 104, 56},   // پایه سنگی
                      Case{"Assets/Art/FlagBases/flagbase_3.svg", Hue::Gold, 24, 38, 104, 56},   // پایه طلایی
                      Case{"Assets/Art/FlagBases/flagbase_4.svg", Hue::Icy, 24, 38, 104, 56},  // پایه بلورین
                      Case{"Assets/Art/Castles/castle_2.svg", Hue::Red, 44, 70, 62, 140},      // قلعه آجری
                      Case{"Assets/Art/Gold/gold_500.svg", Hue::Gold, 34, 73, 58, 81},  // the top coin of a stack
                      Case{"Assets/Art/Ruby/ruby_10.svg", Hue::Turquoise},
                      Case{"Assets/Art/Ruby/ruby_50.svg", Hue::Turquoise},
                      Case{"Assets/Art/Ruby/ruby_120.svg", Hue::Turquoise},
                      Case{"Assets/Art/Backgrounds/background_pack_gold.svg", Hue::Gold, 50, 130, 100, 200}));

}  // namespace
