#include "mapmaker/hex/child_tile_arranger.hpp"

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "screens/match/map/sprite_bounds.hpp"

namespace Tarkamon::scene {

void ChildTileArranger::Arrange() {
  engine::Node* node = GetNode();
  if (node->ChildCount() == 0) return;
  auto* first = node->GetChild(0)->GetComponent<engine::SpriteRenderer>();
  WorldBounds bounds;
  if (!first || !first->sprite || !SpriteWorldBounds(*first, bounds)) {
    engine::log::Warning("ChildTileArranger: اولین child اسپرایت رندرر نداره!");
    return;
  }
  const int cols = columns > 0 ? columns : 1;
  const engine::Vec2 size = bounds.Size();
  const engine::Vec2 step = size + spacing;
  float startX = 0, startY = 0;
  if (centerGrid) {
    const int rows = static_cast<int>((node->ChildCount() + cols - 1) / cols);
    startX = size.x * 0.5f - (step.x * cols - spacing.x) * 0.5f;
    // Centred vertically too: the top row's centre stands half the block's height above the arranger.
    startY = (step.y * rows - spacing.y) * 0.5f - size.y * 0.5f;
  }
  for (std::size_t i = 0; i < node->ChildCount(); ++i) {
    const int column = static_cast<int>(i % cols), row = static_cast<int>(i / cols);
    node->GetChild(i)->transform.localPosition = {startX + step.x * column, startY - step.y * row, 0};
  }
}

}  // namespace Tarkamon::scene
