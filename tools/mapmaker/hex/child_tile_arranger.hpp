// Lays its children out in a plain rectangular block of `columns` columns, stepping by the first child's picture
// size plus `spacing`; rows run downward. With centerGrid the block is centred on the arranger in both directions.
#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Tarkamon::scene {

class ChildTileArranger : public engine::Component {
 public:
  std::int32_t columns = 5;
  engine::Vec2 spacing{0, 0};
  bool centerGrid = true;

  // Also what the editor command "Arrange Tiles" and every settings edit run.
  void Arrange();
};

}  // namespace Tarkamon::scene
