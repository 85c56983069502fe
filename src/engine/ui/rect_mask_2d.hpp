// Clips the drawing of its node's subtree to the node's rectangle, and lets the pointer hit things below it only
// inside that rectangle (the viewport of a scroll list). Unrotated rectangles clip exactly; a rotated one clips to
// its bounds.
#pragma once

#include "engine/input/raycast.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

class RectMask2D : public DrawClip, public RaycastFilter {
 public:
  bool ClipRect(ScreenRect& out) const override;
  bool IsRaycastLocationValid(Vec2 screen, const Camera* camera) const override;
};

}  // namespace engine
