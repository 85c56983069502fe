#include "screens/match/map/map_framing.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "screens/match/camera/camera_controller.hpp"
#include "screens/match/map/sprite_bounds.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"

namespace Tarkamon::scene {

void MapFraming::LateUpdate() { Frame(); }

void MapFraming::Frame() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera || !tileManager || tileManager->tiles.empty()) return;
  WorldBounds box;
  bool any = false;
  for (const Tile* tile : tileManager->tiles) {
    WorldBounds b;
    auto* renderer = tile->GetNode()->GetComponent<engine::SpriteRenderer>();
    if (!renderer || !SpriteWorldBounds(*renderer, b)) {
      engine::Vec2 p = tile->GetNode()->WorldPosition().xy();
      b = {p, p};
    }
    box = any ? WorldBounds{{std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y)},
                            {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y)}}
              : b;
    any = true;
  }
  const engine::Vec2 reference = engine::ReferenceSize();
  const float aspect = reference.y > 0 ? reference.x / reference.y : 9.0f / 16.0f;
  const engine::Vec2 size = box.Size();
  fitSize = std::max(size.y * 0.5f / heightShare, size.x * 0.5f / (aspect * widthShare));
  centre = (box.min + box.max) * 0.5f;
  engine::Node* node = camera->GetNode();
  node->SetWorldPosition({centre.x, centre.y, node->WorldPosition().z});
  camera->orthographicSize = fitSize;
  if (auto* controller = GetComponent<CameraController>()) {
    controller->minBounds = box.min;
    controller->maxBounds = box.max;
    controller->maxZoom = std::max(fitSize, controller->minZoom);
  }
  framed = true;
}

}  // namespace Tarkamon::scene
