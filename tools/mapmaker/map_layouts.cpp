#include "map_layouts.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "mapmaker/hex/hex_grid_generator.hpp"
#include "mapmaker/hex/hex_grid_manager.hpp"
#include "mapmaker/hex/hex_tile.hpp"
#include "screens/match/map/tile.hpp"

namespace Tarkamon::mapmaker {
namespace {

constexpr double kSpacingX = 1.02;
constexpr double kSpacingY = 0.58;
constexpr double kHexRadius = 0.6;

// What the author drew in a cell, kept on the generated tile.
class DrawnCell : public engine::Component {
 public:
  char mark = 'o';
};

maps::MapTile TileFor(char mark, maps::Axial at) {
  maps::MapTile t;
  t.Q = at.q;
  t.R = at.r;
  maps::Point2 p = maps::AxialToPoint(at.q, at.r, kSpacingX, kSpacingY);
  // Four decimals, as the file keeps them.
  t.X = std::round(p.x * 1e4) / 1e4;
  t.Y = std::round(p.y * 1e4) / 1e4;
  t.IsCastleTile = mark == 'C';
  if (mark == 'g') t.Gold = 10;
  if (mark == 'G') t.Gold = 20;
  if (mark == '$') t.Gold = 30;
  if (mark == 'T') {
    t.AttackRadiusMultiplier = 1.4;
    t.VisionRadiusMultiplier = 2.0;
  }
  if (mark == 'M') t.CanAttackFromThisTile = false;
  return t;
}

}  // namespace

const std::vector<MapLayout>& GameLayouts() {
  static const std::vector<MapLayout> layouts{
      {"map_1", {"ooCoo", "ogogo", "oToo.", "go$og", ".ooTo", "ogogo", "ooCoo"}},
      {"map_2", {"oooCoo", ".oogoo", "oMooTo", "goG$og", "go$Gog", "oToMo.", ".oogoo", "oooCo."}},
      {"map_3", {"..oCo..", ".oogoo.", ".oToGo.", "oogMgoo", "go$o$og", "oogMgoo", ".oGoTo.", ".oogoo.", "..oCo.."}},
  };
  return layouts;
}

maps::GameMap AuthorMap(const MapLayout& layout) {
  engine::Node* root = engine::CreateNode(layout.id);
  auto* grid = root->AddComponent<scene::HexGridManager>();
  grid->hexRadius = static_cast<float>(kHexRadius);
  grid->gridSpacingX = static_cast<float>(kSpacingX);
  grid->gridSpacingY = static_cast<float>(kSpacingY);
  grid->OnValidate();

  engine::Node* generatorNode = engine::CreateNode("Generator");
  auto* generator = generatorNode->AddComponent<scene::HexGridGenerator>();
  generator->GridHeight = static_cast<std::int32_t>(layout.rows.size());
  std::size_t width = 0;
  for (const auto& row : layout.rows) width = std::max(width, row.size());
  generator->GridWidth = static_cast<std::int32_t>(width);
  generator->XSpacing = static_cast<float>(kSpacingX);
  generator->YSpacing = static_cast<float>(kSpacingY);
  std::map<std::pair<int, int>, char> marks;
  generator->SelectedTiles.assign(width * layout.rows.size(), false);
  for (std::size_t row = 0; row < layout.rows.size(); ++row)
    for (std::size_t column = 0; column < layout.rows[row].size(); ++column)
      if (char c = layout.rows[row][column]; c != '.') {
        generator->SelectedTiles[row * width + column] = true;
        marks[{static_cast<int>(column), static_cast<int>(row)}] = c;
      }
  generator->HexTemplate = engine::NodeTemplate([](engine::Node* parent) {
    engine::Node* cell = parent->AddChild("Cell");
    cell->AddComponent<scene::Tile>();
    cell->AddComponent<scene::HexTile>();
    cell->AddComponent<DrawnCell>();
    return cell;
  });
  generator->GenerateGridFromSelection();

  // The grid's origin goes on the leftmost tile of the bottom row, so rows count from 0 upward.
  scene::Tile* origin = nullptr;
  for (scene::Tile* t : generator->ActiveTiles) {
    if (!origin) origin = t;
    auto [c, r] = t->GridCoordinates;
    auto [oc, orow] = origin->GridCoordinates;
    if (r > orow || (r == orow && c < oc)) origin = t;
  }
  if (!origin) throw maps::MapError("map " + layout.id + ": the drawing has no tiles");
  root->SetWorldPosition(origin->GetNode()->WorldPosition());
  for (scene::Tile* t : generator->ActiveTiles) {
    engine::Node* cell = t->GetNode();
    cell->GetComponent<DrawnCell>()->mark = marks[{t->GridCoordinates.first, t->GridCoordinates.second}];
    const engine::Vec3 world = cell->WorldPosition();
    cell->SetParent(root);
    cell->SetWorldPosition(world);
  }
  grid->AlignAndSnapTiles();
  grid->RebuildMapCache();

  // Slot order: bottom row first, left to right.
  std::vector<std::pair<maps::Axial, char>> cells;
  for (const auto& [coords, tile] : grid->tiles)
    cells.push_back({{coords.first, coords.second}, tile->GetNode()->GetComponent<DrawnCell>()->mark});
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
    return a.first.r != b.first.r ? a.first.r < b.first.r : a.first.q < b.first.q;
  });
  std::vector<maps::MapTile> tiles;
  std::vector<std::int32_t> starts;
  for (const auto& [at, mark] : cells) {
    if (mark == 'C') starts.push_back(static_cast<std::int32_t>(tiles.size()));
    tiles.push_back(TileFor(mark, at));
  }
  maps::GridSettings settings{kSpacingX, kSpacingY, kHexRadius};
  engine::Engine::Current().DestroyImmediate(root);
  engine::Engine::Current().DestroyImmediate(generatorNode);
  return maps::GameMap::Build(layout.id, settings, std::round(maps::FittedTileWidth(kHexRadius) * 1e6) / 1e6,
                              std::move(tiles), std::move(starts), layout.id);
}

}  // namespace Tarkamon::mapmaker
