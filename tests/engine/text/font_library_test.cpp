#include "engine/text/font_library.hpp"

#include <gtest/gtest.h>

#include "engine/log/log.hpp"
#include "text_fixture.hpp"

using namespace engine::text;
using engine::log::CaptureSink;
using engine::log::Level;
using text_test::Fonts;

TEST(FontLibrary, FindsTheInstalledPersianFaceByFamily) {
  const FaceId face = Fonts().Find("noto sans arabic");
  ASSERT_NE(face, kNoFace);
  EXPECT_EQ(Fonts().FamilyName(face), "Noto Sans Arabic");
  EXPECT_EQ(Fonts().Find(kDefaultFamily), face) << "one face per family, found once";
  EXPECT_TRUE(Fonts().HasGlyph(face, U'\u0627'));
  EXPECT_TRUE(Fonts().HasGlyph(face, U'\u06F1'));
  EXPECT_FALSE(Fonts().HasGlyph(face, U'Q'));
  const FaceId bold = Fonts().Find(kDefaultFamily, FontWeight::Bold);
  ASSERT_NE(bold, kNoFace);
  EXPECT_NE(bold, face);
}

TEST(FontLibrary, AMissingFamilyIsNotSubstitutedAndLogsOnce) {
  CaptureSink capture;
  EXPECT_EQ(Fonts().Find("Tarkamon No Such Family"), kNoFace);
  EXPECT_EQ(Fonts().Find("Tarkamon No Such Family"), kNoFace);
  EXPECT_EQ(capture.Count(Level::Error, "Tarkamon No Such Family"), 1);
  EXPECT_EQ(Fonts().Find(""), kNoFace);
}

TEST(FontLibrary, AMissingFileLogsOnce) {
  CaptureSink capture;
  EXPECT_EQ(Fonts().Open("/nonexistent/tarkamon.ttf"), kNoFace);
  EXPECT_EQ(Fonts().Open("/nonexistent/tarkamon.ttf"), kNoFace);
  EXPECT_EQ(capture.Count(Level::Error, "/nonexistent/tarkamon.ttf"), 1);
}

TEST(FontLibrary, OpensAFontFileAndSharesItsFace) {
  const FaceId found = Fonts().Find(kDefaultFamily);
  const FaceId opened = Fonts().Open(Fonts().FilePath(found));
  EXPECT_EQ(opened, found);
}

TEST(FontLibrary, LatinLettersFallBackToAFaceThatHasThem) {
  const FaceId persian = Fonts().Find(kDefaultFamily);
  for (char32_t cp : {U'Q', U'u', U'z', U'?', U'\uFFFD'}) {
    const FaceId face = Fonts().FaceFor(persian, cp);
    EXPECT_NE(face, persian) << static_cast<uint32_t>(cp);
    EXPECT_TRUE(Fonts().HasGlyph(face, cp)) << static_cast<uint32_t>(cp);
  }
  const std::string latinFamily = Fonts().FamilyName(Fonts().FaceFor(persian, U'Q'));
  EXPECT_TRUE(latinFamily == "Noto Sans" || latinFamily == "DejaVu Sans") << latinFamily;
  // What the primary face has stays with it, Latin digits included.
  EXPECT_EQ(Fonts().FaceFor(persian, U'\u0645'), persian);
  EXPECT_EQ(Fonts().FaceFor(persian, U'1'), persian);
  EXPECT_EQ(Fonts().FaceFor(kNoFace, U'Q'), kNoFace);
}

TEST(FontLibrary, MetricsScaleWithThePixelSize) {
  const FaceId persian = Fonts().Find(kDefaultFamily);
  const FaceMetrics small = Fonts().Metrics(persian, 20);
  const FaceMetrics large = Fonts().Metrics(persian, 40);
  EXPECT_GT(small.Ascender, 0);
  EXPECT_LT(small.Descender, 0);
  EXPECT_GE(small.LineHeight, small.Ascender - small.Descender);
  EXPECT_FLOAT_EQ(large.LineHeight, 2 * small.LineHeight);
  EXPECT_EQ(Fonts().Metrics(kNoFace, 20).LineHeight, 0);
}
