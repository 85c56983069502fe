#include "mapmaker/hex/hex_grid_generator.hpp"

#include <fmt/core.h>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "screens/match/map/tile.hpp"

namespace Tarkamon::scene {

void HexGridGenerator::GenerateGridFromSelection() {
  if (!HexTemplate) {
    engine::log::Error("HexGridGenerator: the hex template is not assigned.");
    return;
  }
  ActiveTiles.clear();
  if (GridHeight <= 0) return;
  const float yTop = (2 * YSpacing / 1.5f + YSpacing * (GridHeight - 1)) * 0.5f;
  const float half = (XSpacing + XSpacing * (GridWidth - 1)) * 0.5f;
  for (std::int32_t row = 0; row < GridHeight; ++row) {
    for (std::int32_t column = 0; column < GridWidth; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * GridWidth + column;
      if (index >= SelectedTiles.size() || !SelectedTiles[index]) continue;
      engine::Node* cell = HexTemplate.Instantiate(GetNode());
      if (!cell) continue;
      cell->SetParent(GetNode());
      const float x = (row % 2 == 1 ? XSpacing * 0.5f : 0) + XSpacing * column - half;
      const float y = yTop - YSpacing * row;
      cell->transform.localPosition = {x, y, 0};
      cell->SetName(fmt::format("Tile ({},{})", column, row));
      if (auto* renderer = cell->GetComponent<engine::SpriteRenderer>()) renderer->sortingOrder = row;
      if (auto* tile = cell->GetComponent<Tile>()) {
        tile->GridCoordinates = {column, row};
        ActiveTiles.push_back(tile);
      }
    }
  }
}

Tile* HexGridGenerator::GetTileByCoordinates(std::int32_t x, std::int32_t y) const {
  for (Tile* tile : ActiveTiles)
    if (tile && tile->GridCoordinates == std::pair<std::int32_t, std::int32_t>{x, y}) return tile;
  return nullptr;
}

}  // namespace Tarkamon::scene
