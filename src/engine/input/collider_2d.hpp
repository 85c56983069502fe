// A hit area for world objects (map tiles, world buttons): a box, a circle or a convex or concave polygon in the
// node's local units. The event system tests it through the main camera; its sorting order is that of a
// SpriteRenderer on the same node (0 without one), so what is drawn on top is hit first.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/input/raycast.hpp"

namespace engine {

class Collider2D : public Component, public RaycastTarget {
 public:
  enum class Shape { Box, Circle, Polygon };
  Shape shape = Shape::Box;
  Vec2 offset;
  Vec2 size{1, 1};           // Box
  float radius = 0.5f;       // Circle
  std::vector<Vec2> points;  // Polygon, in order

  bool OverlapPoint(Vec2 world) const;

  bool RaycastHit(Vec2 screen, const Camera* camera) const override;
  bool RaycastInWorld() const override { return true; }
  int RaycastSortingOrder() const override;
};

}  // namespace engine
