// The world-space bounds of a sprite renderer (the box around its rotated and scaled picture), as the map measures
// tile sizes with them.
#pragma once

#include "engine/core/math.hpp"

namespace engine {
class SpriteRenderer;
}

namespace Tarkamon::scene {

struct WorldBounds {
  engine::Vec2 min;
  engine::Vec2 max;
  engine::Vec2 Size() const { return max - min; }
};

// False when the renderer has no sprite to measure.
bool SpriteWorldBounds(const engine::SpriteRenderer& renderer, WorldBounds& out);

}  // namespace Tarkamon::scene
