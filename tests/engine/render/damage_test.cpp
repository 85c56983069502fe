// Drawing only what changed: a frame that changes a few drawables draws only the rectangle around them, and the
// picture it leaves is exactly the picture of the whole frame drawn again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "support/engine_harness.hpp"

namespace {

engine::RenderOptions Headless() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "damage";
  return o;
}

// An interface drawable that draws what its function says, under a clip when one is given.
class Painted : public engine::Drawable {
 public:
  std::function<void(engine::RenderContext&)> paint;
  void Draw(engine::RenderContext& context) override {
    if (paint) paint(context);
  }
};

// The same record drawn whole: the picture a partial frame must have left.
class DamageTest : public ::testing::Test {
 protected:
  DamageTest() : context(Headless()) {
    context.Attach(harness.Engine());
    engine::CreateNode("camera")->AddComponent<engine::Camera>()->orthographicSize = 5;
    world = engine::CreateNode("world");
    auto* sr = world->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::MakeSprite(engine::SolidTexture(64, 64, {20, 120, 200, 200}));  // blended over the clear
    world->transform.localScale = {2.3f, 1.7f, 1};
    // A half-transparent picture over most of the screen, a bar and a small square over it.
    picture = engine::SolidTexture(32, 32, {200, 200, 40, 140});
    Add([this](engine::RenderContext& c) { c.DrawTexture(*picture, {}, {60, 300, 960, 1300}, {1, 1, 1, 1}); });
    Add([this](engine::RenderContext& c) { c.FillRect({40, 660, 996 * fill, 18}, barColour); });
    Add([this](engine::RenderContext& c) {
      if (squareShown) c.FillRect({squareX, 900, 80, 80}, {0.1f, 0.9f, 0.3f, 0.6f});
    });
    // Marks along the top and the bottom edges, far apart, as the two players' panels have them.
    for (int i = 0; i < 8; ++i)
      Add([this, i](engine::RenderContext& c) {
        c.FillRect({100.f + 250.f * static_cast<float>(i % 4) + markShift, i < 4 ? 30.f : 1840.f, 40, 40},
                   {0.9f, 0.9f, 0.9f, 0.8f});
      });
    for (int i = 0; i < 20; ++i) harness.Step();  // resampled copies and kept layers settle
  }
  ~DamageTest() override { context.Detach(); }

  void Add(std::function<void(engine::RenderContext&)> paint) {
    engine::CreateNode("painted")->AddComponent<Painted>()->paint = std::move(paint);
  }

  testing_support::EngineHarness harness;
  engine::RenderContext context;
  engine::Node* world = nullptr;
  std::shared_ptr<engine::Texture> picture;
  float fill = 1, squareX = 500, markShift = 0;
  engine::Color barColour{0.9f, 0.2f, 0.2f, 1};
  bool squareShown = true;
};

TEST_F(DamageTest, ASmallChangeDrawsItsRectangleAndLeavesTheWholeFramesPicture) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool partial;
  };
  const Change changes[] = {
      {"the bar shrinks", [&] { fill = 0.8f; }, true},
      {"and again, by less than a pixel's worth", [&] { fill = 0.7996f; }, true},
      {"the bar changes colour",
       [&] {
         barColour = {0.2f, 0.2f, 0.9f, 0.7f};
       },
       true},
      {"the square moves over the picture's edge", [&] { squareX = 20; }, true},
      {"the square's drawing stops (the list is the same length)", [&] { squareShown = false; }, true},
      {"the world sprite moves under the picture (its old and new places)",
       [&] {
         world->transform.localPosition = {0.4f, 0.2f, 0};
       },
       true},
      {"eight marks far apart at the top and the bottom move (two bands, not the screen between them)",
       [&] { markShift = 6; }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    harness.Step();
    const engine::RenderStats stats = context.LastFrameStats();
    ASSERT_TRUE(stats.presented);
    EXPECT_EQ(stats.partial, change.partial);
    if (change.partial) {
      EXPECT_LT(stats.damagedPixels, 540 * 960 / 4);
    }
    const engine::Pixels drawn = context.ReadPixels();
    context.RequestRedraw();
    harness.Step();
    EXPECT_FALSE(context.LastFrameStats().partial);
    const engine::Pixels whole = context.ReadPixels();
    ASSERT_EQ(drawn.rgba.size(), whole.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < drawn.rgba.size(); ++i) differing += drawn.rgba[i] != whole.rgba[i];
    EXPECT_EQ(differing, 0u);
  }
}

TEST_F(DamageTest, AFrameWithNothingNewDrawsNothingAndALargeChangeIsDrawnWhole) {
  harness.Step();
  EXPECT_FALSE(context.LastFrameStats().presented);
  EXPECT_EQ(context.LastFrameStats().damagedPixels, 0);
  picture->SetPixels(engine::SolidTexture(32, 32, {40, 40, 200, 140})->GetPixels());  // most of the screen
  harness.Step();
  EXPECT_TRUE(context.LastFrameStats().presented);
  EXPECT_FALSE(context.LastFrameStats().partial);
}

// A change that draws nothing on screen, as it is and as it was (a picture moving beyond the screen's edge, a bar at
// no width changing colour), leaves the picture as it is: nothing is drawn or presented, and the next change that can
// be seen is drawn in its rectangle as usual.
TEST_F(DamageTest, AChangeThatCannotBeSeenDrawsNothing) {
  float outsideX = -400, outsideY = 700, emptyBarShade = 0.2f;
  bool outsideShown = true;
  Add([&](engine::RenderContext& c) {
    if (outsideShown) c.FillRect({outsideX, outsideY, 120, 120}, {0.9f, 0.1f, 0.1f, 1});
  });
  Add([&](engine::RenderContext& c) { c.FillRect({300, 1200, 0, 18}, {emptyBarShade, 0.5f, 0.5f, 1}); });
  for (int i = 0; i < 5; ++i) harness.Step();
  const engine::Pixels before = context.ReadPixels();
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change unseen[] = {
      {"a picture beyond the left edge moves further out", [&] { outsideX = -900; }},
      {"it moves below the bottom edge", [&] { outsideX = 200, outsideY = 2100; }},
      {"a bar of no width changes colour", [&] { emptyBarShade = 0.7f; }},
      {"the picture outside stops drawing (the list is the same length)", [&] { outsideShown = false; }},
  };
  for (const Change& change : unseen) {
    SCOPED_TRACE(change.what);
    change.apply();
    harness.Step();
    EXPECT_FALSE(context.LastFrameStats().presented);
    EXPECT_EQ(context.LastFrameStats().damagedPixels, 0);
  }
  EXPECT_EQ(context.ReadPixels().rgba, before.rgba);
  // The frames taken as shown are what the next change is compared with: the bar alone is drawn again.
  fill = 0.5f;
  harness.Step();
  EXPECT_TRUE(context.LastFrameStats().presented);
  EXPECT_TRUE(context.LastFrameStats().partial);
  const engine::Pixels drawn = context.ReadPixels();
  context.RequestRedraw();
  harness.Step();
  EXPECT_EQ(drawn.rgba, context.ReadPixels().rgba);
}

TEST(DamageOptionTest, WithChangesOnlyOffEveryDrawnFrameIsWhole) {
  testing_support::EngineHarness harness;
  engine::RenderOptions o = Headless();
  o.drawChangesOnly = false;
  engine::RenderContext context(o);
  context.Attach(harness.Engine());
  float x = 0;
  engine::CreateNode("painted")->AddComponent<Painted>()->paint = [&](engine::RenderContext& c) {
    c.FillRect({x, 0, 50, 50}, {1, 1, 1, 1});
  };
  for (int i = 0; i < 5; ++i) {
    x += 10;
    harness.Step();
    EXPECT_TRUE(context.LastFrameStats().presented);
    EXPECT_FALSE(context.LastFrameStats().partial);
  }
  context.Detach();
}

// The renderer's copy of a picture still alive but not drawn for a while is given up, and the picture shows again
// the frame it is drawn again.
TEST(IdleCopiesTest, APictureNotDrawnForAWhileGivesItsCopyUpAndShowsAgainWhenDrawn) {
  testing_support::EngineHarness harness;
  engine::RenderContext context(Headless());
  context.Attach(harness.Engine());
  auto picture = engine::SolidTexture(256, 256, {10, 200, 30, 255});
  bool shown = true;
  engine::CreateNode("painted")->AddComponent<Painted>()->paint = [&](engine::RenderContext& c) {
    if (shown) c.DrawTexture(*picture, {}, {0, 0, 512, 512}, {1, 1, 1, 1});
  };
  for (int i = 0; i < 10; ++i) harness.Step();
  const std::int64_t kept = context.KeptCopyBytes();
  EXPECT_GE(kept, 256 * 256 * 4);
  shown = false;
  harness.RunFrames(90 * 10);
  EXPECT_GE(context.KeptCopyBytes(), 256 * 256 * 4) << "ten seconds is not a while";
  harness.RunFrames(90 * 15);
  EXPECT_LE(context.KeptCopyBytes(), kept - 256 * 256 * 4) << "twenty-five seconds is";
  shown = true;
  harness.Step();
  EXPECT_EQ(context.ReadPixels().At(100, 100), (engine::Rgba{10, 200, 30, 255}));
  context.Detach();
}

}  // namespace
