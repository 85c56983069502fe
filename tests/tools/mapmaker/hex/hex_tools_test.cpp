/*
 * Exercises the map-making tools: conversion between axial hex coordinates and world positions,
 * fitting pictures to a hex, snapping tiles, generating a grid from a selection and arranging
 * children in a block. The tests build nodes by hand, call a tool directly and read the resulting
 * transforms, names and lookup tables without stepping frames. Expected positions are worked out
 * from the tools' default spacings, so a changed default breaks the numbers here.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "mapmaker/hex/child_tile_arranger.hpp"
#include "mapmaker/hex/hex_grid_generator.hpp"
#include "mapmaker/hex/hex_grid_manager.hpp"
#include "mapmaker/hex/hex_tile.hpp"
#include "screens/match/map/tile.hpp"
#include "support/engine_harness.hpp"

namespace Tarkamon::scene {
namespace {

// A sprite `width` × `height` world units.
engine::SpritePtr Picture(float width, float height = 1) {
  // The texture is 100 pixels wide and 100 / width pixels make one unit, so width 2 gives 50
  // pixels per unit. The pixel height is truncated: 1.2 × 1 becomes 83 pixels, a little under one
  // unit high.
  return engine::MakeSprite(engine::SolidTexture(100, static_cast<int>(100 * height / width), {255, 255, 255, 255}), {},
                            {0.5f, 0.5f}, 100 / width);
}

// Positions come from float spacings such as 1.02, so they are compared within 1e-4 and not for
// equality.
void ExpectNear(engine::Vec3 a, engine::Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

class HexToolsTest : public ::testing::Test {
 protected:
  // The node has no parent, so its local position is also the world origin of the grid.
  HexGridManager* Grid(engine::Vec3 at = {}) {
    engine::Node* node = engine::CreateNode("Grid");
    node->transform.localPosition = at;
    return node->AddComponent<HexGridManager>();
  }
  testing_support::EngineHarness h;
  engine::log::CaptureSink logs;
};

// Column q moves x by one spacing; row r moves y by one spacing and x by half of one. Hex (0, 1)
// from (10, 20) is therefore 10 + 0.51, 20 + 0.58.
TEST_F(HexToolsTest, AxialPositionsFollowTheSpacingsFromTheManagersOrigin) {
  HexGridManager* grid = Grid({10, 20, 0});
  ExpectNear(grid->HexToWorld(0, 0), {10, 20, 0}, "the origin");
  ExpectNear(grid->HexToWorld(1, 0), {11.02f, 20, 0}, "one spacing right");
  ExpectNear(grid->HexToWorld(0, 1), {10.51f, 20.58f, 0}, "half a spacing right, one row up");
  // The last pair is far from a regular hex, so the inverse has to use the two spacings
  // themselves. Negative q and r catch truncation used in place of rounding.
  for (auto [sx, sy] : {std::pair{1.02f, 0.58f}, std::pair{1.3f, 0.9f}, std::pair{0.4f, 2.5f}}) {
    grid->gridSpacingX = sx;
    grid->gridSpacingY = sy;
    for (int q = -6; q <= 6; ++q)
      for (int r = -6; r <= 6; ++r) {
        maps::Axial back = grid->WorldToHex(grid->HexToWorld(q, r));
        EXPECT_EQ(back, (maps::Axial{q, r})) << q << "," << r << " at spacings " << sx << "," << sy;
      }
  }
}

// The third cube coordinate is s = −q − r, and the three rounded values must sum to 0. For (0.4,
// 0.4) they round to 0, 0, −1 with changes 0.4, 0.4, 0.2; q is not strictly the largest change, so
// r is recomputed as 0 + 1, giving (0, 1).
TEST_F(HexToolsTest, PointsBetweenHexesSettleByEvenRoundingAndTheTieOrder) {
  struct Case {
    double q, r;
    maps::Axial expected;
  };
  // Halves go to the even neighbour; equal changes of q and r fall through to the later branches.
  const Case cases[] = {
      {2.5, 0, {2, 0}},   {3.5, 0, {4, 0}},   {-2.5, 0, {-2, 0}},  {0.5, 0, {0, 0}},
      {0.4, 0.4, {0, 1}}, {0.6, 0.6, {1, 0}}, {0.2, 0.55, {0, 1}}, {1.0 / 3, 1.0 / 3, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(maps::RoundAxial(c.q, c.r), c.expected) << c.q << "," << c.r;
    EXPECT_EQ(maps::RoundAxial(c.q, c.r), maps::RoundAxial(c.q, c.r));
  }
}

// With the default radius 0.6 a hex is 0.6 × √3 ≈ 1.039 wide, so a picture 1.2 wide gets 1.039 /
// 1.2 ≈ 0.866 on both x and y. The node's own scale of 3 must not enter that result.
TEST_F(HexToolsTest, PicturesFitTheHexAndBadSettingsAreRaised) {
  HexGridManager* grid = Grid();
  engine::Node* picture = engine::CreateNode("Picture");
  picture->transform.localScale = {3, 3, 1};
  auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = Picture(1.2f);
  engine::Vec3 s = grid->GetFitScale(picture, renderer);
  EXPECT_NEAR(s.x, 0.866, 1e-3);
  EXPECT_NEAR(s.y, 0.866, 1e-3);
  EXPECT_EQ(s.z, 1);
  EXPECT_EQ(picture->transform.localScale, engine::Vec3::One()) << "left at scale 1 for the caller";
  EXPECT_EQ(grid->GetFitScale(nullptr, renderer), engine::Vec3::One());
  grid->autoFitSprites = false;
  EXPECT_EQ(grid->GetFitScale(picture, renderer), engine::Vec3::One());
  // Validation raises values below 0.1 to 0.1 and leaves the untouched x spacing at its default.
  grid->gridSpacingY = 0.05f;
  grid->hexRadius = -1;
  grid->OnValidate();
  EXPECT_FLOAT_EQ(grid->gridSpacingY, 0.1f);
  EXPECT_FLOAT_EQ(grid->hexRadius, 0.1f);
  EXPECT_FLOAT_EQ(grid->gridSpacingX, 1.02f);
}

// Tiles are placed slightly off their hexes. Relative to the origin (1, 1), b lies at (1.5, 0.6):
// r ≈ 0.6 / 0.58 = 1.03 and q ≈ 1.5 / 1.02 − 0.52 = 0.95, which round to (1, 1).
TEST_F(HexToolsTest, SnappingMovesTilesOntoTheirHexNamesThemAndRebuildsTheirPictures) {
  HexGridManager* grid = Grid({1, 1, 0});
  auto add = [&](engine::Vec3 world) {
    engine::Node* n = grid->GetNode()->AddChild("t");
    n->SetWorldPosition(world);
    auto* t = n->AddComponent<HexTile>();
    t->visualTemplate = engine::NodeTemplate([](engine::Node* parent) {
      engine::Node* p = parent->AddChild("Look");
      p->AddComponent<engine::SpriteRenderer>()->sprite = Picture(2.0f);
      return p;
    });
    return t;
  };
  HexTile* a = add({1.1f, 1.05f, 0});    // near (0, 0)
  HexTile* b = add({2.5f, 1.6f, 0});     // near (1, 1)
  HexTile* twin = add({2.6f, 1.5f, 0});  // the same cell as b
  grid->AlignAndSnapTiles();
  EXPECT_EQ(a->coordinates, (std::pair{0, 0}));
  EXPECT_EQ(b->coordinates, (std::pair{1, 1}));
  EXPECT_EQ(twin->coordinates, (std::pair{1, 1}));
  ExpectNear(b->GetNode()->WorldPosition(), grid->HexToWorld(1, 1), "moved onto its hex");
  EXPECT_EQ(b->GetNode()->Name(), "Tile [1, 1]");
  ASSERT_EQ(b->GetNode()->ChildCount(), 1u);
  EXPECT_NEAR(b->GetNode()->GetChild(0)->transform.localScale.x, 0.6 * 1.7320508 / 2.0, 1e-4) << "fitted";
  // Three tiles cover two cells, hence two entries; child order decides that b wins over its twin.
  grid->RebuildMapCache();
  EXPECT_EQ(grid->tiles.size(), 2u) << "both stay; the cache keeps the first of a cell";
  EXPECT_EQ(grid->tiles.at({1, 1}), b);
  grid->ClearMap();
  EXPECT_EQ(grid->GetNode()->ChildCount(), 0u);
  EXPECT_TRUE(grid->tiles.empty());
}

// The selection is a flat list, row by row with five columns: index 7 is 1 × 5 + 2, so column 2,
// row 1. Odd rows are shifted right by half a column (0.866), and rows run downwards from y = 4 in
// steps of 1.5.
TEST_F(HexToolsTest, TheGeneratorLaysOutOffsetRowsFromTheSelection) {
  auto* gen = engine::CreateNode("Gen")->AddComponent<HexGridGenerator>();
  gen->GenerateGridFromSelection();
  EXPECT_TRUE(logs.Contains(engine::log::Level::Error, "hex template is not assigned"));
  gen->HexTemplate = engine::NodeTemplate([](engine::Node* parent) {
    engine::Node* n = parent->AddChild("Cell");
    n->AddComponent<engine::SpriteRenderer>();
    n->AddComponent<Tile>();
    return n;
  });
  gen->SelectedTiles.assign(25, false);
  gen->SelectedTiles[7] = true;
  gen->GenerateGridFromSelection();
  ASSERT_EQ(gen->ActiveTiles.size(), 1u);
  Tile* tile = gen->ActiveTiles[0];
  EXPECT_EQ(tile->GridCoordinates, (std::pair{2, 1}));
  ExpectNear(tile->GetNode()->transform.localPosition, {0, 2.5f, 0}, "0.866 + 3.464 − 4.33, 4 − 1.5");
  EXPECT_EQ(tile->GetNode()->Name(), "Tile (2,1)");
  EXPECT_EQ(tile->GetNode()->GetComponent<engine::SpriteRenderer>()->sortingOrder, 1);
  EXPECT_EQ(gen->GetTileByCoordinates(2, 1), tile);
  EXPECT_EQ(gen->GetTileByCoordinates(1, 2), nullptr);
  gen->SelectedTiles.resize(3);  // a selection shorter than the grid creates only what it names
  // The three remaining entries are false, and the tile of the previous run must not stay listed.
  gen->GenerateGridFromSelection();
  EXPECT_TRUE(gen->ActiveTiles.empty());
}

// The step is the first child's sprite size plus the spacing, 1 + 0.5 = 1.5, and children fill the
// columns row by row.
TEST_F(HexToolsTest, TheArrangerMakesACentredBlockOfColumns) {
  auto* arranger = engine::CreateNode("Block")->AddComponent<ChildTileArranger>();
  arranger->Arrange();  // no children: nothing to do
  std::vector<engine::Node*> children;
  for (int i = 0; i < 5; ++i) {
    engine::Node* c = arranger->GetNode()->AddChild("c");
    c->AddComponent<engine::SpriteRenderer>()->sprite = Picture(1, 1);
    children.push_back(c);
  }
  arranger->columns = 2;
  arranger->spacing = {0.5f, 0.5f};
  arranger->Arrange();
  // 2 columns × 3 rows, steps of 1.5: the block spans x −0.75…0.75 and y −1.5…1.5 around the arranger.
  ExpectNear(children[0]->transform.localPosition, {-0.75f, 1.5f, 0}, "first");
  ExpectNear(children[1]->transform.localPosition, {0.75f, 1.5f, 0}, "second column");
  ExpectNear(children[4]->transform.localPosition, {-0.75f, -1.5f, 0}, "third row, rows run down");
  arranger->centerGrid = false;
  arranger->Arrange();
  // Index 3 is column 1, row 1, so without centring it sits one step right and one step down.
  ExpectNear(children[3]->transform.localPosition, {1.5f, -1.5f, 0}, "from the arranger's origin");
  // The first child's sprite is what the step is measured from, so losing it has to be reported.
  children[0]->GetComponent<engine::SpriteRenderer>()->sprite = nullptr;
  arranger->Arrange();
  EXPECT_TRUE(logs.Contains(engine::log::Level::Warning, "ChildTileArranger: اولین child اسپرایت رندرر نداره!"));
}

}  // namespace
}  // namespace Tarkamon::scene
