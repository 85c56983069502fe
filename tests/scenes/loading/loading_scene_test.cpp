#include "scenes/loading/loading_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/render/render_context.hpp"
#include "scenes/loading/loading_placeholder.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"

namespace {

using Tarkamon::scenes::LoadingPlaceholder;

engine::Rgba ToPixel(engine::Color c) {
  auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  return {ch(c.r), ch(c.g), ch(c.b), 255};
}

class LoadingSceneTest : public ::testing::Test {
 protected:
  LoadingSceneTest() : context(Options()) {
    context.Attach(harness.Engine());
    Tarkamon::scenes::RegisterLoadingScene(harness.Engine());
  }
  ~LoadingSceneTest() override { context.Detach(); }

  static engine::RenderOptions Options() {
    engine::RenderOptions o;
    o.headless = true;
    return o;
  }

  LoadingPlaceholder* Placeholder() { return harness.Engine().FindObjectOfType<LoadingPlaceholder>(); }

  engine::Pixels Frame() {
    const std::string path = dir.File("frame.png");
    context.SaveScreenshotOnQuit(path);
    harness.Engine().Quit();
    harness.Step();
    auto pixels = engine::LoadPng(path);
    return pixels ? *pixels : engine::Pixels{};
  }

  // The pixel at a point of the reference space (twice the output size).
  static engine::Rgba At(const engine::Pixels& p, float x, float y) {
    return p.At(static_cast<int>(x / 2), static_cast<int>(y / 2));
  }

  testing_support::TempDir dir;
  testing_support::EngineHarness harness{0.1};
  engine::RenderContext context;
};

TEST_F(LoadingSceneTest, IsRegisteredUnderItsNameAndHoldsThePlaceholder) {
  ASSERT_TRUE(harness.Engine().HasScene("Loading"));
  ASSERT_TRUE(harness.Engine().LoadScene("Loading"));
  EXPECT_EQ(harness.Engine().ActiveScene()->Name(), "Loading");
  EXPECT_NE(Placeholder(), nullptr);
}

TEST_F(LoadingSceneTest, BarFillsOverGameTimeAndHoldsWhenFull) {
  context.Detach();  // progress alone: no need to draw a hundred frames
  harness.Engine().LoadScene("Loading");
  LoadingPlaceholder* placeholder = Placeholder();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Progress(), 0);
  harness.Step();  // Start: the fill begins at this frame's time
  harness.RunSeconds(1.5);
  EXPECT_NEAR(placeholder->Progress(), 1.5 / placeholder->FillSeconds, 1e-4);
  harness.RunSeconds(10);
  EXPECT_EQ(placeholder->Progress(), 1);
}

TEST_F(LoadingSceneTest, DrawsTheFilledShareOfTheBar) {
  harness.Engine().LoadScene("Loading");
  LoadingPlaceholder* placeholder = Placeholder();
  ASSERT_NE(placeholder, nullptr);
  harness.Step();
  harness.RunSeconds(placeholder->FillSeconds / 2 - 0.1);  // Frame() adds the last 0.1 s

  engine::Pixels half = Frame();
  ASSERT_FALSE(half.Empty());
  engine::ScreenRect fill = placeholder->FillRect(context);
  engine::ScreenRect bar = placeholder->BarRect(context);
  const float midY = fill.y + fill.height / 2;
  const float innerRight = bar.x + bar.width - 8;
  EXPECT_NEAR(fill.width / (innerRight - fill.x), 0.5, 1e-3);
  EXPECT_EQ(At(half, fill.x + fill.width * 0.5f, midY), ToPixel(placeholder->BarFill));
  EXPECT_EQ(At(half, fill.x + fill.width * 1.5f, midY), ToPixel(placeholder->BarTrack));
  EXPECT_EQ(At(half, 20, 20), ToPixel(placeholder->Background));

  harness.RunSeconds(placeholder->FillSeconds);
  engine::Pixels full = Frame();
  ASSERT_FALSE(full.Empty());
  EXPECT_EQ(At(full, innerRight - 4, midY), ToPixel(placeholder->BarFill));
}

}  // namespace
