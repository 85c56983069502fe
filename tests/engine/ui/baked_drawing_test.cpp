// Still pictures are baked into bitmaps at their output size after a frame; what a baked picture shows must be what
// the ordinary drawing showed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/texture.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

namespace {

class BakedDrawingTest : public ui_test::UiFixture {
 protected:
  // Share of pixels that differ by more than `tolerance` in some channel.
  static double Differing(const engine::Pixels& a, const engine::Pixels& b, int tolerance) {
    size_t bad = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
          ++bad;
          break;
        }
    return static_cast<double>(bad) / (a.rgba.size() / 4);
  }
};

TEST_F(BakedDrawingTest, BakedPicturesMatchTheOrdinaryDrawing) {
  engine::Pixels sheet;
  sheet.width = 32;
  sheet.height = 32;
  sheet.rgba.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = &sheet.rgba[(y * 32 + x) * 4];
      const bool edge = x < 8 || y < 8 || x >= 24 || y >= 24;
      p[0] = edge ? 40 : 220;
      p[1] = static_cast<uint8_t>(x * 8);
      p[2] = static_cast<uint8_t>(y * 8);
      p[3] = 255;
    }
  auto sprite = std::make_shared<engine::Sprite>(*engine::MakeSprite(engine::MakeTexture(sheet)));
  sprite->border = {8, 8, 8, 8};
  engine::Image* sliced = engine::ui::CreateImage(canvas, "sliced", {1, 1, 1, 1}, {-250, 500}, {400, 300});
  sliced->sprite = sprite;
  sliced->type = engine::Image::Type::Sliced;
  engine::Image* simple = engine::ui::CreateImage(canvas, "simple", {1, 0.8f, 0.6f, 1}, {250, 500}, {300, 300});
  simple->sprite = engine::MakeSprite(engine::MakeTexture(sheet));
  engine::Image* bar = engine::ui::CreateImage(canvas, "bar", {0.2f, 0.9f, 0.3f, 1}, {0, 100}, {800, 80});
  bar->type = engine::Image::Type::Filled;
  bar->fillMethod = engine::Image::FillMethod::Horizontal;
  bar->fillAmount = 0.6f;
  engine::Text* label = engine::ui::CreateText(
      canvas, "label", "\u0627\u0645\u062A\u06CC\u0627\u0632 \u06F1\u06F2\u06F3", 64, {0, -300}, {700, 120});
  label->color = {1, 1, 1, 1};

  const engine::Pixels ordinary = Frame();
  EXPECT_EQ(context->LastFrameStats().bakedDraws, 0) << "nothing is baked in its first frame";
  Frame();
  const engine::Pixels baked = Frame();
  EXPECT_EQ(context->LastFrameStats().bakedDraws, 4);
  EXPECT_EQ(context->LastFrameStats().baked, 0) << "baked once, then only copied";
  EXPECT_LT(Differing(ordinary, baked, 24), 0.002);
  EXPECT_LT(Differing(ordinary, baked, 60), 0.0005);
}

TEST_F(BakedDrawingTest, AChangedPictureIsDrawnFreshAndBakedAgain) {
  engine::Image* image = engine::ui::CreateImage(canvas, "box", {1, 0, 0, 1}, {0, 0}, {200, 200});
  Frame();
  Frame();
  EXPECT_EQ(context->LastFrameStats().baked, 1);
  image->color = {0, 0, 1, 1};
  engine::Pixels p = Frame();
  EXPECT_EQ(ui_test::AtScreen(p, 540, 960), (engine::Rgba{0, 0, 255, 255}));
  EXPECT_EQ(context->LastFrameStats().bakedDraws, 0);
  Frame();
  EXPECT_EQ(context->LastFrameStats().baked, 1);
  // A picture that changes every frame is never baked.
  for (int i = 0; i < 5; ++i) {
    image->color = {0, 0, 0.5f + i * 0.1f, 1};
    Frame();
    EXPECT_EQ(context->LastFrameStats().baked, 0);
  }
}

TEST_F(BakedDrawingTest, AGroupsOpacityStillAppliesToABakedPicture) {
  engine::Node* group = engine::ui::CreateRect(canvas, "group", {0, 0}, {400, 400});
  auto* cg = group->AddComponent<engine::CanvasGroup>();
  engine::ui::CreateImage(group, "white", {1, 1, 1, 1}, {0, 0}, {300, 300});
  Frame();
  Frame();
  cg->alpha = 0.5f;
  engine::Pixels p = Frame();
  EXPECT_EQ(context->LastFrameStats().bakedDraws, 1);
  EXPECT_TRUE(ui_test::Near(ui_test::AtScreen(p, 540, 960), {128, 128, 128, 255}));
}

TEST_F(BakedDrawingTest, ASoftEdgedPictureAndAnInvisibleOneLookTheSameBaked) {
  // Over a coloured background: transparent corners, half-transparent edges, an opaque middle.
  engine::ui::CreateImage(canvas, "ground", {0.1f, 0.4f, 0.8f, 1}, {0, 0}, {1080, 1920});
  engine::Pixels sheet{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = &sheet.rgba[(y * 32 + x) * 4];
      const bool edgeX = x < 8 || x >= 24, edgeY = y < 8 || y >= 24;
      p[0] = 230, p[1] = static_cast<uint8_t>(x * 8), p[2] = 40;
      p[3] = edgeX && edgeY ? 0 : edgeX || edgeY ? 128 : 255;
    }
  auto sprite = std::make_shared<engine::Sprite>(*engine::MakeSprite(engine::MakeTexture(sheet)));
  sprite->border = {8, 8, 8, 8};
  engine::Image* panel = engine::ui::CreateImage(canvas, "panel", {1, 1, 1, 1}, {0, 200}, {800, 1000});
  panel->sprite = sprite;
  panel->type = engine::Image::Type::Sliced;
  engine::Image* veil = engine::ui::CreateImage(canvas, "veil", {1, 1, 1, 0}, {0, -600}, {600, 300});
  veil->sprite = sprite;
  veil->type = engine::Image::Type::Sliced;
  const engine::Pixels ordinary = Frame();
  for (int i = 0; i < 6; ++i) Frame();  // large pictures are baked a few a frame
  const engine::Pixels baked = Frame();
  EXPECT_GE(context->LastFrameStats().bakedDraws, 2);  // the ground and the panel at least
  EXPECT_EQ(context->LastFrameStats().baked, 0);
  EXPECT_LT(Differing(ordinary, baked, 24), 0.002);
  EXPECT_LT(Differing(ordinary, baked, 60), 0.0005);
  // The corner shows the ground, the edge a blend of both, the middle the picture alone.
  EXPECT_TRUE(ui_test::Near(ui_test::AtScreen(baked, 540 - 398, 960 + 698), ui_test::AtScreen(baked, 20, 20)));
  EXPECT_EQ(ui_test::AtScreen(baked, 540, 1160).r, 230);
  // The invisible veil drew nothing; once it shows, it shows in that frame.
  EXPECT_EQ(ui_test::AtScreen(baked, 540, 360), ui_test::AtScreen(baked, 20, 20));
  veil->color = {1, 1, 1, 1};
  EXPECT_EQ(ui_test::AtScreen(Frame(), 540, 360).r, 230);
}

}  // namespace
