#include "engine/ui/image.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "engine/log/log.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/canvas_group.hpp"
#include "ui_fixture.hpp"

namespace {

using engine::Image;
using engine::Rgba;
using ui_test::AtScreen;
using ui_test::Near;
using ui_test::UiFixture;

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr Rgba kRedPx{255, 0, 0, 255};
constexpr Rgba kBlackPx{0, 0, 0, 255};

class ImageTest : public UiFixture {};

TEST_F(ImageTest, HalfFilledHorizontalBarCoversItsLeftHalf) {
  Image* bar = engine::ui::CreateImage(canvas, "bar", kRed, {0, 0}, {800, 100});  // x 140…940
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.5f;
  engine::Pixels p = Frame();
  EXPECT_EQ(AtScreen(p, 150, 960), kRedPx);
  EXPECT_EQ(AtScreen(p, 530, 960), kRedPx);
  EXPECT_EQ(AtScreen(p, 552, 960), kBlackPx);
  EXPECT_EQ(AtScreen(p, 930, 960), kBlackPx);
  bar->fillOrigin = 1;  // from the right
  p = Frame();
  EXPECT_EQ(AtScreen(p, 300, 960), kBlackPx);
  EXPECT_EQ(AtScreen(p, 800, 960), kRedPx);
}

TEST_F(ImageTest, VerticalAndRadialFillsShowTheirShare) {
  Image* v = engine::ui::CreateImage(canvas, "v", kRed, {-300, 0}, {200, 400});  // x 140…340, y 760…1160
  v->type = Image::Type::Filled;
  v->fillMethod = Image::FillMethod::Vertical;
  v->fillAmount = 0.25f;                                                        // the bottom 100
  Image* r = engine::ui::CreateImage(canvas, "r", kRed, {200, 0}, {400, 400});  // centre (740, 960)
  r->type = Image::Type::Filled;
  r->fillMethod = Image::FillMethod::Radial360;
  r->fillOrigin = 2;  // top
  r->fillAmount = 0.25f;
  r->fillClockwise = true;  // the upper-right quarter
  engine::Pixels p = Frame();
  EXPECT_EQ(AtScreen(p, 240, 800), kRedPx);
  EXPECT_EQ(AtScreen(p, 240, 900), kBlackPx);
  EXPECT_EQ(AtScreen(p, 840, 1060), kRedPx);    // upper right
  EXPECT_EQ(AtScreen(p, 640, 1060), kBlackPx);  // upper left
  EXPECT_EQ(AtScreen(p, 840, 860), kBlackPx);   // lower right
  r->fillAmount = 0.75f;
  p = Frame();
  EXPECT_EQ(AtScreen(p, 840, 860), kRedPx);
  EXPECT_EQ(AtScreen(p, 640, 860), kRedPx);
  EXPECT_EQ(AtScreen(p, 640, 1060), kBlackPx);
}

TEST_F(ImageTest, HalfOpaqueGroupHalvesWhatIsDrawnBelowIt) {
  engine::Node* group = engine::ui::CreateRect(canvas, "group", {0, 0}, {600, 600});
  auto* cg = group->AddComponent<engine::CanvasGroup>();
  cg->alpha = 0.5f;
  engine::ui::CreateImage(group, "white", {1, 1, 1, 1}, {0, 0}, {400, 400});
  engine::Node* inner = engine::ui::CreateRect(group, "inner", {0, 0}, {100, 100});
  inner->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  engine::ui::CreateImage(inner, "deeper", {1, 1, 1, 1}, {0, 0}, {100, 100});
  engine::Pixels p = Frame();
  EXPECT_TRUE(Near(AtScreen(p, 400, 1100), {128, 128, 128, 255})) << int(AtScreen(p, 400, 1100).r);
  // Inside the inner group: a quarter-white square over the half-white one.
  EXPECT_TRUE(Near(AtScreen(p, 540, 960), {160, 160, 160, 255})) << int(AtScreen(p, 540, 960).r);
  cg->alpha = 0;
  p = Frame();
  EXPECT_EQ(AtScreen(p, 400, 1100), kBlackPx);
}

TEST_F(ImageTest, RotationAndScaleTurnTheRectangleAboutItsPivot) {
  Image* img = engine::ui::CreateImage(canvas, "bar", kRed, {0, 0}, {400, 100});
  img->GetNode()->transform.localRotationZ = 90;
  engine::Pixels p = Frame();
  EXPECT_EQ(AtScreen(p, 540, 1120), kRedPx);  // now tall: 100 wide, 400 high about the centre
  EXPECT_EQ(AtScreen(p, 700, 960), kBlackPx);
  img->GetNode()->transform.localRotationZ = 0;
  engine::ui::RectOf(img->GetNode())->SetPivot({0, 0});  // the lower-left corner at the centre of the screen
  img->GetNode()->transform.localScale = {2, 2, 1};
  p = Frame();
  EXPECT_EQ(AtScreen(p, 1000, 1100), kRedPx);
  EXPECT_EQ(AtScreen(p, 500, 1000), kBlackPx);
}

TEST_F(ImageTest, SpriteFromAnSvgFileIsDrawnAndTinted) {
  testing_support::EngineHarness* h = &harness;
  (void)h;
  const auto dir = std::filesystem::temp_directory_path() / "tarkamon_image_test";
  std::filesystem::create_directories(dir);
  const auto svg = dir / "square.svg";
  {
    std::FILE* f = std::fopen(svg.string().c_str(), "w");
    std::fputs(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
        R"(<rect width="20" height="20" fill="#ffffff"/><rect x="20" width="20" height="20" fill="#00ff00"/></svg>)",
        f);
    std::fclose(f);
  }
  engine::SpritePtr sprite = engine::TextureCache::Shared().LoadSprite(svg);
  ASSERT_FALSE(sprite->Missing());
  EXPECT_EQ(sprite->rect.width, 40);
  Image* img = engine::ui::CreateImage(canvas, "svg", {1, 0, 0, 1}, {0, 0}, {400, 200});  // x 340…740
  img->sprite = sprite;
  engine::Pixels p = Frame();
  EXPECT_EQ(AtScreen(p, 400, 960), kRedPx);    // white × red
  EXPECT_EQ(AtScreen(p, 700, 960), kBlackPx);  // green × red
  img->color = {1, 1, 1, 1};
  img->GetNode()->transform.localRotationZ = 180;  // the mesh path, flipped
  p = Frame();
  EXPECT_TRUE(Near(AtScreen(p, 700, 960), {255, 255, 255, 255}, 4));
  EXPECT_TRUE(Near(AtScreen(p, 400, 960), {0, 255, 0, 255}, 4));
  std::filesystem::remove_all(dir);
}

TEST_F(ImageTest, MissingImageLogsOnceAndDrawsNothingWhileBadRectanglesDrawNothing) {
  engine::log::CaptureSink logs;
  Image* missing = engine::ui::CreateImage(canvas, "missing", kRed, {0, 0}, {500, 500});
  missing->sprite = engine::TextureCache::Shared().LoadSprite("no/such/picture.png");
  engine::ui::CreateImage(canvas, "again", kRed, {0, 0}, {500, 500})->sprite =
      engine::TextureCache::Shared().LoadSprite("no/such/picture.png");
  engine::ui::CreateImage(canvas, "zero", kRed, {0, 0}, {0, 0});
  engine::ui::CreateImage(canvas, "negative", kRed, {0, 0}, {-100, 300});
  Image* nan = engine::ui::CreateImage(canvas, "nan", kRed, {0, 0}, {300, 300});
  nan->GetNode()->transform.localPosition.y = std::numeric_limits<float>::quiet_NaN();
  Image* inf = engine::ui::CreateImage(canvas, "inf", kRed, {0, 0}, {300, 300});
  inf->GetNode()->transform.localScale.x = std::numeric_limits<float>::infinity();
  Image* filled = engine::ui::CreateImage(canvas, "nanfill", kRed, {0, 0}, {300, 300});
  filled->type = Image::Type::Filled;
  filled->fillAmount = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 3; ++i) {
    engine::Pixels p = Frame();
    for (int y = 0; y < p.height; y += 5)
      for (int x = 0; x < p.width; x += 5) ASSERT_EQ(p.At(x, y), kBlackPx) << x << "," << y;
  }
  EXPECT_EQ(logs.Count(engine::log::Level::Error, "no/such/picture.png"), 1);
}

TEST_F(ImageTest, AlphaThresholdLetsOnlyOpaquePixelsBeHit) {
  engine::Pixels px;
  px.width = 2;
  px.height = 1;
  px.rgba = {255, 255, 255, 255, 255, 255, 255, 0};  // left opaque, right transparent
  Image* img = engine::ui::CreateImage(canvas, "half", {1, 1, 1, 1}, {0, 0}, {200, 100});
  img->sprite = engine::MakeSprite(engine::MakeTexture(px));
  img->alphaHitTestMinimumThreshold = 0.1f;
  EXPECT_TRUE(img->RaycastHit({500, 960}, nullptr));
  EXPECT_FALSE(img->RaycastHit({580, 960}, nullptr));
  img->alphaHitTestMinimumThreshold = 0;
  EXPECT_TRUE(img->RaycastHit({580, 960}, nullptr));
  EXPECT_FALSE(img->RaycastHit({700, 960}, nullptr));
}

}  // namespace
