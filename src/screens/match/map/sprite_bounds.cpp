/*
 * Encloses the four world corners of a renderer's picture in an upright box, so a turned picture
 * can measure wider than it is.
 */
#include "screens/match/map/sprite_bounds.hpp"

#include <algorithm>
#include <array>

#include "engine/render/sprite_renderer.hpp"

namespace Tarkamon::scene {

bool SpriteWorldBounds(const engine::SpriteRenderer& renderer, WorldBounds& out) {
  std::array<engine::Vec2, 4> corners;
  if (!renderer.WorldCorners(corners)) return false;
  // Starting from a corner instead of zero keeps the world origin from stretching the box.
  out.min = out.max = corners[0];
  for (const auto& c : corners) {
    out.min = {std::min(out.min.x, c.x), std::min(out.min.y, c.y)};
    out.max = {std::max(out.max.x, c.x), std::max(out.max.y, c.y)};
  }
  return true;
}

}  // namespace Tarkamon::scene
