#include "engine/render/sprite_renderer.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/texture.hpp"
#include "support/engine_harness.hpp"

namespace {

using engine::Rgba;

engine::RenderOptions Headless() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "sprites";
  return o;
}

// Reference point (y down) to the output pixel of a 540 × 960 window.
Rgba At(const engine::Pixels& p, float x, float y) { return p.At(static_cast<int>(x / 2), static_cast<int>(y / 2)); }

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() : context(Headless()) {
    context.Attach(harness.Engine());
    cameraNode = engine::CreateNode("camera");
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;  // 10 world units over 1920: 192 reference units per world unit
  }
  ~WorldTest() override { context.Detach(); }

  engine::SpriteRenderer* Square(const char* name, Rgba colour, engine::Vec3 at, int order) {
    engine::Node* n = engine::CreateNode(name);
    n->transform.localPosition = at;
    auto* sr = n->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::MakeSprite(engine::SolidTexture(100, 100, colour));  // one world unit at 100 px per unit
    sr->sortingOrder = order;
    return sr;
  }

  engine::Pixels Frame() {
    harness.Step();
    return context.ReadPixels();
  }

  testing_support::EngineHarness harness;
  engine::RenderContext context;
  engine::Node* cameraNode;
  engine::Camera* camera;
};

TEST_F(WorldTest, SpritesAreSeenThroughTheCameraAndSortedByTheirOrder) {
  Square("top", {255, 0, 0, 255}, {0, 0, 0}, 5);
  Square("bottom", {0, 0, 255, 255}, {0.25f, 0, 0}, 1);  // later in the tree, lower order: drawn first
  engine::Pixels p = Frame();
  EXPECT_EQ(At(p, 540, 960), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(At(p, 540 + 0.7f * 192, 960), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(At(p, 540 + 1.0f * 192, 960), (Rgba{0, 0, 0, 255}));
  // Moving the camera right moves the world left.
  cameraNode->transform.localPosition = {1, 0, -10};
  p = Frame();
  EXPECT_EQ(At(p, 540 - 192, 960), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(At(p, 540, 960), (Rgba{0, 0, 0, 255}));
  // A smaller orthographic size zooms in.
  cameraNode->transform.localPosition = {0, 0, -10};
  camera->orthographicSize = 2.5f;  // 384 units per world unit: the red square covers ±192
  p = Frame();
  EXPECT_EQ(At(p, 540 - 180, 960 - 180), (Rgba{255, 0, 0, 255}));
}

TEST_F(WorldTest, ScreenAndWorldPointsConvertBothWays) {
  cameraNode->transform.localPosition = {2, -1, -10};
  const engine::Vec2 s = camera->WorldToScreenPoint({3, 0, 0});
  EXPECT_FLOAT_EQ(s.x, 540 + 192);
  EXPECT_FLOAT_EQ(s.y, 960 + 192);
  const engine::Vec3 w = camera->ScreenToWorldPoint(s);
  EXPECT_NEAR(w.x, 3, 1e-4);
  EXPECT_NEAR(w.y, 0, 1e-4);
}

TEST_F(WorldTest, RotatedSpriteIsDrawnAsATurnedQuad) {
  auto* sr = Square("diamond", {0, 255, 0, 255}, {0, 0, 0}, 0);
  sr->GetNode()->transform.localRotationZ = 45;
  engine::Pixels p = Frame();
  // A diamond: its tips reach 0.707 world units out along the axes, its old corners are empty.
  EXPECT_EQ(At(p, 540 + 0.6f * 192, 960), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(At(p, 540 + 0.45f * 192, 960 - 0.45f * 192), (Rgba{0, 0, 0, 255}));
}

TEST_F(WorldTest, MissingSpriteWarnsOnceAndTexturesOfDeadSpritesAreReleased) {
  engine::log::CaptureSink logs;
  auto* sr = Square("gone", {255, 255, 255, 255}, {0, 0, 0}, 0);
  Frame();
  EXPECT_EQ(context.LastFrameStats().texturesResident, 1);
  sr->sprite = engine::MissingSprite("lost.png");
  for (int i = 0; i < 130; ++i) Frame();  // long enough for the sweep of unused copies
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "lost.png"), 1);
  EXPECT_EQ(context.LastFrameStats().texturesResident, 0);
  EXPECT_EQ(At(context.ReadPixels(), 540, 960), (Rgba{0, 0, 0, 255}));
}

TEST_F(WorldTest, ChangedTexturePixelsAreUploadedAgain) {
  auto texture = engine::SolidTexture(100, 100, {255, 0, 0, 255});
  auto* sr = Square("changing", {0, 0, 0, 0}, {0, 0, 0}, 0);
  sr->sprite = engine::MakeSprite(texture);
  Frame();
  EXPECT_EQ(context.LastFrameStats().textureUploads, 1);
  Frame();
  EXPECT_EQ(context.LastFrameStats().textureUploads, 0);
  texture->SetPixels(engine::SolidTexture(100, 100, {0, 255, 0, 255})->GetPixels());
  engine::Pixels p = Frame();
  EXPECT_EQ(context.LastFrameStats().textureUploads, 1);
  EXPECT_EQ(At(p, 540, 960), (Rgba{0, 255, 0, 255}));
}

}  // namespace
