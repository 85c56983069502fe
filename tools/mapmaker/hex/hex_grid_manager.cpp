#include "mapmaker/hex/hex_grid_manager.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "mapmaker/hex/hex_tile.hpp"
#include "screens/match/map/sprite_bounds.hpp"

namespace Tarkamon::scene {

engine::Vec3 HexGridManager::HexToWorld(int q, int r) const {
  maps::Point2 p = maps::AxialToPoint(q, r, gridSpacingX, gridSpacingY);
  return GetNode()->LocalToWorld({static_cast<float>(p.x), static_cast<float>(p.y), 0});
}

maps::Axial HexGridManager::WorldToHex(engine::Vec3 worldPos) const {
  engine::Vec3 local = GetNode()->WorldToLocal(worldPos);
  return maps::PointToAxial({local.x, local.y}, gridSpacingX, gridSpacingY);
}

engine::Vec3 HexGridManager::GetFitScale(engine::Node* visualRoot, engine::SpriteRenderer* spriteRenderer) const {
  if (!autoFitSprites || !visualRoot || !spriteRenderer) return engine::Vec3::One();
  const engine::Vec3 remembered = visualRoot->transform.localScale;
  visualRoot->transform.localScale = engine::Vec3::One();
  WorldBounds bounds;
  const float width = SpriteWorldBounds(*spriteRenderer, bounds) ? bounds.Size().x : 0;
  const double s = maps::FitScale(hexRadius, width);
  if (s <= 0) {
    visualRoot->transform.localScale = remembered;
    return remembered;
  }
  return {static_cast<float>(s), static_cast<float>(s), 1};
}

void HexGridManager::RebuildMapCache() {
  tiles.clear();
  for (const auto& child : GetNode()->Children())
    if (auto* tile = child->GetComponent<HexTile>()) tiles.try_emplace(tile->coordinates, tile);
}

void HexGridManager::AlignAndSnapTiles() {
  RebuildMapCache();
  for (const auto& child : GetNode()->Children()) {
    auto* tile = child->GetComponent<HexTile>();
    if (!tile) continue;
    maps::Axial at = WorldToHex(child->WorldPosition());
    tile->SetCoordinates(at.q, at.r);
    child->SetWorldPosition(HexToWorld(at.q, at.r));
    tile->UpdateVisuals();
  }
}

void HexGridManager::ClearMap() {
  std::vector<engine::Node*> children;
  for (const auto& child : GetNode()->Children()) children.push_back(child.get());
  for (engine::Node* child : children) engine::Engine::Current().DestroyImmediate(child);
  tiles.clear();
}

void HexGridManager::OnValidate() {
  hexRadius = std::max(hexRadius, static_cast<float>(maps::kMinGridSetting));
  gridSpacingX = std::max(gridSpacingX, static_cast<float>(maps::kMinGridSetting));
  gridSpacingY = std::max(gridSpacingY, static_cast<float>(maps::kMinGridSetting));
}

void HexGridManager::OnEnable() { RebuildMapCache(); }

}  // namespace Tarkamon::scene
