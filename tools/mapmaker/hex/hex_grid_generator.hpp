// An offset-row grid of tiles made from a selection of cells (row-major, index = row × GridWidth + column): odd
// rows stand half a column to the right, rows run downward from the top, the block is centred horizontally.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/node_template.hpp"

namespace Tarkamon::scene {

class Tile;

class HexGridGenerator : public engine::Component {
 public:
  std::vector<Tile*> ActiveTiles;
  std::int32_t GridWidth = 5;
  std::int32_t GridHeight = 5;
  float HexSize = 1;
  float XSpacing = 1.732f;
  float YSpacing = 1.5f;
  engine::NodeTemplate HexTemplate;
  std::vector<bool> SelectedTiles;

  void GenerateGridFromSelection();
  Tile* GetTileByCoordinates(std::int32_t x, std::int32_t y) const;
};

}  // namespace Tarkamon::scene
