// The match map through the real renderer: owned tiles show their owner's colour, and the whole map fits the
// screen before the match starts at every window size (the reference screen keeps its shape; other windows
// letterbox it).
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/render_context.hpp"
#include "scene_fixture.hpp"
#include "screens/match/map/tile.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

class MapRenderTest : public SceneTest {
 protected:
  void Open(int width, int height) {
    engine::RenderOptions o;
    o.headless = true;
    o.title = "map test";
    o.windowWidth = width;
    o.windowHeight = height;
    context = std::make_unique<engine::RenderContext>(o);
    context->Attach(h.Engine());
  }
  void TearDown() override {
    if (context) context->Detach();
    SceneTest::TearDown();
  }
  // A shown map, before the match starts (a rejoin: without the clouds): mine are tiles 2 and 6, theirs 29 and 30,
  // their turn (no markers).
  void ShowMap(bool rejoin = false) {
    SetOpponent("op", false, rejoin);
    MakeScene();
    Feed("game_state", StateData(33, {{2, "me"}, {6, "me"}, {29, "op"}, {30, "op"}}, "op"));
    h.RunFrames(3);
  }
  // The output pixel at a world point, left of the tile's centre (clear of chests, castles and icons).
  engine::Rgba PixelOfTile(const engine::Pixels& p, int tile) {
    engine::Vec3 at = tiles->tiles[tile]->GetNode()->WorldPosition();
    engine::Vec2 screen = parts.camera->WorldToScreenPoint({at.x - 0.3f, at.y + 0.05f, 0});
    const float k = static_cast<float>(context->OutputWidth()) / 1080;
    return p.At(static_cast<int>(screen.x * k), static_cast<int>((1920 - screen.y) * k));
  }

  std::unique_ptr<engine::RenderContext> context;
};

TEST_F(MapRenderTest, AnOwnedTileShowsItsOwnersColour) {
  Open(540, 960);
  ShowMap(true);
  h.RunSeconds(0.5);
  engine::Pixels p = context->ReadPixels();
  for (int mine : {2, 6}) {
    engine::Rgba c = PixelOfTile(p, mine);
    EXPECT_GT(c.b, c.r + 80) << "tile " << mine << " is blue: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  for (int theirs : {29}) {
    engine::Rgba c = PixelOfTile(p, theirs);
    EXPECT_GT(c.r, c.b + 80) << "tile " << theirs << " is red: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  engine::Rgba free = PixelOfTile(p, 16);
  EXPECT_LT(std::abs(int(free.r) - int(free.b)), 80) << "a free tile is neither";
}

TEST_F(MapRenderTest, TheWholeMapFitsBeforeTheMatchStartsAtEveryWindowSize) {
  for (auto [w, hgt] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{900, 700}}) {
    Open(w, hgt);
    ShowMap();
    ASSERT_TRUE(parts.framing->Framed()) << w << "x" << hgt;
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Tile* t : tiles->tiles) {
      engine::Vec2 s = parts.camera->WorldToScreenPoint(t->GetNode()->WorldPosition());
      minX = std::min(minX, s.x), maxX = std::max(maxX, s.x), minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    EXPECT_GT(minX, 48) << w << "x" << hgt;
    EXPECT_LT(maxX, 1080 - 48) << w << "x" << hgt;
    EXPECT_GT(minY, 200) << "above the bottom strip";
    EXPECT_LT(maxY, 1920 - 250) << "below the players bar";
    EXPECT_GT(maxX - minX, 1080 * 0.6f) << "and it is not lost in the middle";
    const CameraController* c = parts.cameraController;
    EXPECT_GE(c->maxZoom, parts.camera->orthographicSize) << "the player may zoom out to the whole map";
    EXPECT_LE(c->minBounds.x, tiles->tiles[0]->GetNode()->WorldPosition().x);
    context->Detach();
    context.reset();
    h.Engine().DestroyImmediate(game->GetNode());
    for (auto* n : {parts.gameManager->GetNode(), parts.mapLayer, parts.camera->GetNode(), parts.canvas})
      h.Engine().DestroyImmediate(n);
    if (auto* ui = UiController::Instance()) h.Engine().DestroyImmediate(ui->GetNode());
    h.Step();
  }
}

}  // namespace
}  // namespace Tarkamon::scene::testing_map
