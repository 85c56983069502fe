// A component that draws itself each frame. The attached RenderContext calls Draw for every Drawable that is
// active and enabled, in tree order (parents before children, siblings in order), so later ones cover earlier ones.
#pragma once

#include "engine/core/component.hpp"

namespace engine {

class RenderContext;

class Drawable : public Component {
 public:
  virtual void Draw(RenderContext& context) = 0;
};

}  // namespace engine
