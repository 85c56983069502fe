// A sprite in the world: drawn in the world pass through the main camera, ordered by sortingOrder. Its size in
// world units is the sprite's pixel size ÷ pixelsPerUnit, placed by the sprite's pivot at the node, then rotated
// and scaled with the node. A missing sprite logs once and draws nothing; no sprite draws nothing.
#pragma once

#include <array>

#include "engine/core/math.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class SpriteRenderer : public Drawable {
 public:
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }

  // The sprite's corners in world space (bottom-left, bottom-right, top-right, top-left); false without a sprite.
  bool WorldCorners(std::array<Vec2, 4>& out) const;
  // Whether a world point lies on the sprite's rectangle.
  bool ContainsWorldPoint(Vec2 world) const;

  void Draw(RenderContext& context) override;
  bool InWorld() const override { return true; }
  int SortingOrder() const override { return sortingOrder; }

 private:
  const Sprite* warnedMissing = nullptr;
};

}  // namespace engine
