#include "mapmaker/hex/hex_tile.hpp"

#include <fmt/core.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "mapmaker/hex/hex_grid_manager.hpp"

namespace Tarkamon::scene {

void HexTile::SetCoordinates(int q, int r) {
  coordinates = {q, r};
  _coordLabel = fmt::format("Tile [{}, {}]", q, r);
  GetNode()->SetName(_coordLabel);
}

void HexTile::UpdateVisuals() {
  engine::Node* node = GetNode();
  // Outside play (the authoring tool runs no frames) a picture goes at once; in play at the end of the frame.
  const bool playing = engine::Engine::Current().InFrame();
  std::vector<engine::Node*> children;
  for (const auto& child : node->Children()) children.push_back(child.get());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (playing)
      engine::Engine::Current().Destroy(*it);
    else
      engine::Engine::Current().DestroyImmediate(*it);
  }
  _currentVisualTemplate = nullptr;
  if (!visualTemplate) return;
  engine::Node* picture = visualTemplate.Instantiate(node);
  if (!picture) return;
  picture->SetParent(node);
  picture->transform.localPosition = {0, 0, 0};
  picture->transform.localRotationZ = 0;
  _currentVisualTemplate = picture;
  const HexGridManager* manager = node->Parent() ? node->Parent()->GetComponentInParent<HexGridManager>() : nullptr;
  if (!manager) return;
  if (auto* renderer = picture->GetComponentInChildren<engine::SpriteRenderer>(true))
    picture->transform.localScale = manager->GetFitScale(picture, renderer);
}

}  // namespace Tarkamon::scene
