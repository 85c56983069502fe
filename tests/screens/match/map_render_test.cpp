// The match map through the real renderer: owned tiles show their owner's colour, and the whole map fits the
// screen before the match starts at every window size (the reference screen keeps its shape; other windows
// letterbox it).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/render_context.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/rect_transform.hpp"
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

// The free area as the player sees it: under the lowest edge of the players bar (its turn bar and action pills
// included) and above the sticker button, within the screen's sides.
engine::Rect FreeAreaOnScreen(const engine::Node* canvas) {
  float top = 1920, bottom = 0;
  for (const char* path : {"MatchInterface/Game_ProfilesPanel/BarBack", "MatchInterface/Game_ProfilesPanel/TurnTrack",
                           "MatchInterface/Game_ProfilesPanel/turnActionsUI"})
    if (const engine::Node* node = canvas->Find(path))
      top = std::min(top, node->GetComponent<engine::RectTransform>()->WorldRect().yMin());
  if (const engine::Node* node = canvas->Find("MatchInterface/MatchHud/showStickerPanelButton"))
    bottom = node->GetComponent<engine::RectTransform>()->WorldRect().yMax();
  return {0, bottom, 1080, top - bottom};
}

// Every picture a tile shows (ground, castle, chest, icons) as a screen rectangle.
std::vector<engine::Rect> TilePictures(const TileManager& tiles, const engine::Camera& camera) {
  std::vector<engine::Rect> out;
  for (const Tile* t : tiles.tiles)
    for (const auto* renderer : t->GetNode()->GetComponentsInChildren<engine::SpriteRenderer>()) {
      std::array<engine::Vec2, 4> corners;
      if (!renderer->WorldCorners(corners)) continue;
      engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
      for (const auto& c : corners) {
        const engine::Vec2 s = camera.WorldToScreenPoint({c.x, c.y, 0});
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
      }
      out.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    }
  return out;
}

// At the start of a match, in a portrait, a large portrait, a square and a landscape window: every picture of every
// tile, both castles among them, lies inside the free area between the players bar and the bottom controls, and the
// map fills that area one way or the other. A picture of each is written for a person to look at.
TEST_F(MapRenderTest, AtTheStartTheWholeMapWithBothCastlesFillsTheFreeAreaAtEveryWindowShape) {
  const std::filesystem::path pictures = std::filesystem::temp_directory_path() / "tarkamon_map_framing";
  std::filesystem::create_directories(pictures);
  for (auto [w, hgt] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1000, 1000}, std::pair{1600, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
    Open(w, hgt);
    SetOpponent("op", false, false);
    MakeScene();
    // Both castles stand: mine on tile 2, theirs on tile 30 (map_1's castle tiles).
    Feed("game_state", StateData(33, {{2, "me"}, {30, "op"}}, "op"));
    // The intro ends and opens the players bar; the map waits, framed, for the match to start.
    auto* bar = UiController::Instance()->GetPanel<Game_ProfilesPanel>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(h.RunUntil(
        [&] { return bar->GetNode()->ActiveInHierarchy() && bar->GetNode()->transform.localScale.x == 1; }, 1200));
    h.RunSeconds(0.5);
    ASSERT_TRUE(parts.framing->Framed());
    const engine::Rect free = FreeAreaOnScreen(parts.canvas);
    ASSERT_GT(free.height, 900) << "the bar and the controls leave most of the screen";
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int castles = 0;
    for (const Tile* t : tiles->tiles)
      if (t->isCastleTile && t->GetNode()->Find("CastlePoint")) ++castles;
    EXPECT_GE(castles, 2);
    for (const engine::Rect& r : TilePictures(*tiles, *parts.camera)) {
      EXPECT_GE(r.x, free.x);
      EXPECT_LE(r.xMax(), free.xMax());
      EXPECT_GE(r.y, free.y) << "above the bottom controls";
      EXPECT_LE(r.yMax(), free.yMax()) << "below the players bar";
      minX = std::min(minX, r.x), maxX = std::max(maxX, r.xMax());
      minY = std::min(minY, r.y), maxY = std::max(maxY, r.yMax());
    }
    const float widthShare = (maxX - minX) / free.width, heightShare = (maxY - minY) / free.height;
    EXPECT_GT(std::max(widthShare, heightShare), 0.9f) << widthShare << " " << heightShare;
    // The picture shows the map itself: the clouds that part when the match starts are left out of it.
    if (engine::Node* clouds = parts.mapLayer->Find("Clouds")) clouds->SetActive(false);
    h.RunFrames(2);
    EXPECT_TRUE(context->SavePng(pictures / ("match_" + std::to_string(w) + "x" + std::to_string(hgt) + ".png")));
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
