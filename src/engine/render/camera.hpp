// The orthographic camera through which world drawables are seen. Its node's world position is the centre of the
// view; orthographicSize is half the view's height in world units; the width follows the reference aspect.
// Screen points are reference units with the origin at the bottom-left corner and y upward (the space pointer
// events and the interface canvas use).
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/render_context.hpp"

namespace engine {

// The reference size in units: that of the current RenderContext, else 1080 × 1920.
Vec2 ReferenceSize();

class Camera : public Component {
 public:
  float orthographicSize = 5;

  // The first active and enabled camera, or nullptr.
  static Camera* Main();

  WorldView View() const;
  // Screen units per world unit.
  float Scale() const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // The world point under a screen point, with the camera's own z.
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
};

}  // namespace engine
