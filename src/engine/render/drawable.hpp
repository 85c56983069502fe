// Components that take part in drawing. The attached RenderContext walks the loaded scenes each frame (active scene
// first, then the persistent scene, so persistent overlays stay on top):
// - World drawables (InWorld) are drawn first, through the main camera, ordered by SortingOrder; equal orders keep
//   tree order.
// - Then every other drawable that is active and enabled, in tree order (parents before children, siblings in
//   order), so later ones cover earlier ones, in reference units.
// A DrawGroup multiplies the opacity of everything drawn below its node (a group at 0 hides its subtree); a
// DrawClip limits the drawing below its node to a rectangle. Both only count while active and enabled.
#pragma once

#include "engine/core/component.hpp"
#include "engine/render/geometry.hpp"

namespace engine {

class RenderContext;

class Drawable : public Component {
 public:
  virtual void Draw(RenderContext& context) = 0;
  virtual bool InWorld() const { return false; }
  virtual int SortingOrder() const { return 0; }
};

class DrawGroup : public Component {
 public:
  virtual float GroupAlpha() const = 0;
  // True: the groups above this one do not count for its subtree.
  virtual bool IgnoreParentGroups() const { return false; }
};

class DrawClip : public Component {
 public:
  // The rectangle (reference units) that the subtree is clipped to; false: no clipping now.
  virtual bool ClipRect(ScreenRect& out) const = 0;
};

}  // namespace engine
