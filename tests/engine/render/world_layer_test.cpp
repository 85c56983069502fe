// The kept world layer: a still world is copied from it, and whatever changes what the world draws shows at once.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "support/engine_harness.hpp"

namespace {

using engine::Rgba;

engine::RenderOptions Headless() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "world layer";
  // The blinker would otherwise be drawn alone, in its corner, with the world kept in the output itself.
  o.drawChangesOnly = false;
  return o;
}

Rgba At(const engine::Pixels& p, float x, float y) { return p.At(static_cast<int>(x / 2), static_cast<int>(y / 2)); }

// An interface square in the top-left corner whose shade moves every frame, so every frame is drawn.
class Blinker : public engine::Drawable {
 public:
  void Draw(engine::RenderContext& context) override {
    shade = (shade + 40) % 256;
    context.FillRect({0, 0, 100, 100}, {static_cast<float>(shade) / 255.f, 0, 0, 1});
  }

 private:
  int shade = 0;
};

// Every pixel outside the blinker's corner.
bool SameWorld(const engine::Pixels& a, const engine::Pixels& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if ((x >= 50 || y >= 50) && !(a.At(x, y) == b.At(x, y))) return false;
  return true;
}

class WorldLayerTest : public ::testing::Test {
 protected:
  WorldLayerTest() : context(Headless()) {
    context.Attach(harness.Engine());
    cameraNode = engine::CreateNode("camera");
    cameraNode->AddComponent<engine::Camera>()->orthographicSize = 5;  // 192 reference units per world unit
    engine::CreateNode("blinker")->AddComponent<Blinker>();
  }
  ~WorldLayerTest() override { context.Detach(); }

  engine::SpriteRenderer* Square(Rgba colour, engine::Vec3 at, float scale = 1) {
    engine::Node* n = engine::CreateNode("square");
    n->transform.localPosition = at;
    n->transform.localScale = {scale, scale, 1};
    auto* sr = n->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::MakeSprite(engine::SolidTexture(100, 100, colour));
    return sr;
  }

  engine::Pixels Frame() {
    harness.Step();
    return context.ReadPixels();
  }

  testing_support::EngineHarness harness;
  engine::RenderContext context;
  engine::Node* cameraNode;
};

TEST_F(WorldLayerTest, AStillWorldIsKeptAndCopiedWithTheSamePixels) {
  Square({0, 0, 255, 255}, {0, 0, 0});
  Square({0, 200, 0, 160}, {0.6f, 0.3f, 0}, 1.7f);  // stretched and blended over the first
  // The frame before the world is first kept is drawn the ordinary way with the same record (a stretched sprite is
  // resampled first, which changes the record once).
  engine::Pixels direct = Frame(), kept;
  for (int i = 0; i < 6 && !context.LastFrameStats().worldLayerDrawn; ++i) {
    direct = kept.rgba.empty() ? direct : kept;
    kept = Frame();
  }
  ASSERT_TRUE(context.LastFrameStats().worldLayerDrawn);
  EXPECT_FALSE(context.LastFrameStats().worldFromLayer);  // drawn into the output, which was read into the layer
  const engine::Pixels copied = Frame();
  EXPECT_FALSE(context.LastFrameStats().worldLayerDrawn);
  EXPECT_TRUE(context.LastFrameStats().worldFromLayer);
  EXPECT_TRUE(context.LastFrameStats().presented);
  EXPECT_TRUE(SameWorld(direct, kept));
  EXPECT_TRUE(SameWorld(direct, copied));
  EXPECT_EQ(At(copied, 540 - 0.4f * 192, 960), (Rgba{0, 0, 255, 255}));
}

TEST_F(WorldLayerTest, EveryChangeToTheWorldShowsInTheFrameItHappens) {
  auto texture = engine::SolidTexture(100, 100, {255, 0, 0, 255});
  engine::SpriteRenderer* sr = Square({0, 0, 0, 0}, {0, 0, 0});
  sr->sprite = engine::MakeSprite(texture);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(context.LastFrameStats().worldFromLayer);
  struct Step {
    const char* what;
    std::function<void()> change;
    float x, y;  // a reference point that must now show `colour`
    Rgba colour;
    bool kept = true;  // false: nothing is left in the world to keep
  };
  const Step steps[] = {
      {"moved",
       [&] {
         sr->GetNode()->transform.localPosition = {1, 0, 0};
       },
       540 + 192,
       960,
       {255, 0, 0, 255}},
      {"tinted",
       [&] {
         sr->color = {0, 1, 1, 1};
       },
       540 + 192,
       960,
       {0, 0, 0, 255}},
      {"untinted",
       [&] {
         sr->color = {1, 1, 1, 1};
       },
       540 + 192,
       960,
       {255, 0, 0, 255}},
      {"pixels",
       [&] {
         texture->SetPixels(engine::SolidTexture(100, 100, {0, 255, 0, 255})->GetPixels());
       },
       540 + 192,
       960,
       {0, 255, 0, 255}},
      {"camera",
       [&] {
         cameraNode->transform.localPosition = {1, 0, -10};
       },
       540,
       960,
       {0, 255, 0, 255}},
      {"hidden", [&] { sr->GetNode()->SetActive(false); }, 540, 960, {0, 0, 0, 255}, false},
      {"shown", [&] { sr->GetNode()->SetActive(true); }, 540, 960, {0, 255, 0, 255}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(At(Frame(), step.x, step.y), step.colour);  // in the frame of the change, never the kept picture
    // A texture shown at a new size is resampled once it held still, which changes the world's record once more;
    // within a few frames the world is kept again.
    bool kept = false;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(At(Frame(), step.x, step.y), step.colour);
      kept = kept || context.LastFrameStats().worldFromLayer;
    }
    EXPECT_EQ(kept, step.kept);
  }
}

TEST_F(WorldLayerTest, ARedrawOfAnUnchangedFrameShowsTheKeptWorld) {
  Square({0, 0, 255, 255}, {0, 0, 0});
  const engine::Pixels first = Frame();
  for (int i = 0; i < 3; ++i) Frame();
  context.RequestRedraw();
  const engine::Pixels redrawn = Frame();
  EXPECT_TRUE(context.LastFrameStats().worldFromLayer);
  EXPECT_TRUE(SameWorld(first, redrawn));
}

// Clouds drifting over a map that holds still: the map alone is kept, and every frame copies it and draws the clouds
// over it, with the pixels of the map and the clouds drawn the ordinary way.
TEST_F(WorldLayerTest, TheStillPartOfTheWorldUnderMovingDrawablesIsKeptWithTheSamePixels) {
  Square({0, 0, 255, 255}, {0, 0, 0}, 2.f);
  Square({200, 60, 0, 255}, {-1.5f, 1, 0});
  engine::SpriteRenderer* cloud = Square({255, 255, 255, 150}, {-0.5f, 0, 0});
  cloud->sortingOrder = 5;
  for (int i = 0; i < 6; ++i) Frame();  // resampled copies settle and the whole world is kept
  ASSERT_TRUE(context.LastFrameStats().worldFromLayer);
  // The cloud drifts between two places, so each place's picture is seen drawn both ways.
  engine::Pixels seen[2];
  bool fromLayer = false;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    cloud->GetNode()->transform.localPosition = {i % 2 ? -0.5f : 0.7f, 0, 0};
    const engine::Pixels picture = Frame();
    if (i >= 2) {
      EXPECT_TRUE(SameWorld(picture, seen[i % 2]));
      // Where the cloud was never kept with the map: only the map can have come from the layer.
      if (i % 2 == 0) fromLayer = fromLayer || context.LastFrameStats().worldFromLayer;
    } else if (i == 0) {
      EXPECT_FALSE(context.LastFrameStats().worldFromLayer);  // the first change is drawn the ordinary way
    }
    seen[i % 2] = picture;
  }
  EXPECT_TRUE(fromLayer);
  EXPECT_EQ(At(seen[1], 540 - 1.5f * 192, 960 - 192), (Rgba{200, 60, 0, 255}));
  // Once the cloud stops, the whole world is kept again.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(context.LastFrameStats().worldFromLayer);
  EXPECT_TRUE(SameWorld(Frame(), seen[1]));
}

}  // namespace
