// The axial hex grid of a map being authored: tiles (HexTile children) snap to the nearest hex, and tile pictures
// are fitted to the hex size. Coordinates are those of protocol/map/hex_math.hpp, in this node's local space.
#pragma once

#include <map>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/node_template.hpp"
#include "protocol/map/hex_math.hpp"

namespace engine {
class SpriteRenderer;
}

namespace Tarkamon::scene {

class HexTile;

class HexGridManager : public engine::Component {
 public:
  float hexRadius = 0.6f;
  float gridSpacingX = 1.02f;
  float gridSpacingY = 0.58f;
  bool autoFitSprites = true;
  engine::NodeTemplate defaultTileVisual;
  std::map<std::pair<int, int>, HexTile*> tiles;

  engine::Vec3 HexToWorld(int q, int r) const;
  maps::Axial WorldToHex(engine::Vec3 worldPos) const;
  // The scale that fits the picture to the hex (see the arithmetic in hex_math); (1, 1, 1) when fitting is off or
  // an argument is missing. The picture is left at scale 1 for the caller to apply the result.
  engine::Vec3 GetFitScale(engine::Node* visualRoot, engine::SpriteRenderer* spriteRenderer) const;
  // The direct children carrying a HexTile, by coordinates; the first child of a cell wins.
  void RebuildMapCache();
  // Moves every tile to the hex nearest to it and rebuilds its picture; the cache keeps the coordinates it had.
  void AlignAndSnapTiles();
  void ClearMap();
  // Raises the radius and spacings to 0.1 when an edit set them lower.
  void OnValidate();

 protected:
  void OnEnable() override;
};

}  // namespace Tarkamon::scene
