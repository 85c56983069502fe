/*
 * Fits the camera to the whole map inside the part of the screen the controls leave free. Frame
 * runs on each LateUpdate, so the view follows tiles that load or change, and it also sets the
 * camera controller's limits. It overwrites the camera's position and size, so the component has
 * to be disabled before a tween or the player moves the camera. The centre and size it found stay
 * readable afterwards.
 */
#include "screens/match/map/map_framing.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "screens/match/camera/camera_controller.hpp"
#include "screens/match/map/sprite_bounds.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"

namespace Tarkamon::scene {
namespace {

WorldBounds Union(const WorldBounds& a, const WorldBounds& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

// Everything a tile shows: its ground and whatever stands on it (a castle is taller than its tile).
WorldBounds TileBounds(const Tile& tile) {
  engine::Node* node = tile.GetNode();
  const engine::Vec2 p = node->WorldPosition().xy();
  // Starts as a point, so a tile with nothing to draw still counts with its position.
  WorldBounds box{p, p};
  for (const engine::SpriteRenderer* renderer : node->GetComponentsInChildren<engine::SpriteRenderer>()) {
    WorldBounds b;
    if (renderer->Enabled() && SpriteWorldBounds(*renderer, b)) box = Union(box, b);
  }
  return box;
}

}  // namespace

void MapFraming::LateUpdate() { Frame(); }

// In reference units, measured from the bottom. With a height of 1920, freeBottom 300, freeTop
// 1500 and margin 20 it spans 320 to 1480. Width and height never fall below 1, which keeps
// Frame's scale above zero.
engine::Rect MapFraming::FreeArea() const {
  const engine::Vec2 reference = engine::ReferenceSize();
  const float bottom = std::max(0.0f, freeBottom) + margin;
  const float top = std::max(bottom + 1, std::min(reference.y, freeTop) - margin);
  return {margin, bottom, std::max(1.0f, reference.x - 2 * margin), top - bottom};
}

void MapFraming::Frame() {
  auto* camera = GetComponent<engine::Camera>();
  // Until the map has tiles the camera stays as it is and framed is not set.
  if (!camera || !tileManager || tileManager->tiles.empty()) return;
  WorldBounds box = TileBounds(*tileManager->tiles.front());
  for (const Tile* tile : tileManager->tiles) box = Union(box, TileBounds(*tile));

  const engine::Vec2 reference = engine::ReferenceSize();
  const engine::Rect area = FreeArea();
  const engine::Vec2 size{std::max(box.Size().x, 1e-3f), std::max(box.Size().y, 1e-3f)};
  // Screen units per world unit: the larger of the two that still fits both ways.
  const float scale = std::min(area.width / size.x, area.height / size.y);
  // The orthographic size is half the view's height in world units: a 10 × 10 map in a 1000 × 1200
  // area gets scale 100, and a reference height of 1920 then gives 9.6.
  fitSize = reference.y / (2 * scale);
  // The map's middle goes to the free area's middle, which need not be the screen's.
  const engine::Vec2 mapMiddle = (box.min + box.max) * 0.5f;
  // A free area whose middle is 60 above the screen's gives 0.6 units at scale 100; the camera
  // goes that much lower, so the map appears higher.
  const engine::Vec2 offset = (area.Center() - reference * 0.5f) * (1 / scale);
  centre = mapMiddle - offset;

  engine::Node* node = camera->GetNode();
  node->SetWorldPosition({centre.x, centre.y, node->WorldPosition().z});
  camera->orthographicSize = fitSize;
  if (auto* controller = GetComponent<CameraController>()) {
    // The offset can put the centre outside the map's box, so the limits are widened to contain
    // it.
    controller->minBounds = {std::min(box.min.x, centre.x), std::min(box.min.y, centre.y)};
    controller->maxBounds = {std::max(box.max.x, centre.x), std::max(box.max.y, centre.y)};
    controller->maxZoom = std::max(fitSize, controller->minZoom);
  }
  framed = true;
}

}  // namespace Tarkamon::scene
