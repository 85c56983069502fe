// A tile placed on a HexGridManager's grid: its axial coordinates, the label it is named by, and its picture.
#pragma once

#include <string>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/node_template.hpp"

namespace Tarkamon::scene {

class HexTile : public engine::Component {
 public:
  std::pair<int, int> coordinates{0, 0};
  std::string _coordLabel;
  engine::NodeTemplate visualTemplate;
  engine::Node* _currentVisualTemplate = nullptr;

  // Names the tile "Tile [q, r]".
  void SetCoordinates(int q, int r);
  // Rebuilds the picture from visualTemplate, fitted by the nearest grid manager above the tile.
  void UpdateVisuals();
};

}  // namespace Tarkamon::scene
