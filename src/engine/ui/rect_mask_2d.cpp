#include "engine/ui/rect_mask_2d.hpp"

#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

bool RectMask2D::ClipRect(ScreenRect& out) const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return false;
  const Rect r = rt->WorldRect();
  const float height = ReferenceSize().y;
  out = {r.x, height - r.yMax(), r.width, r.height};
  return true;
}

bool RectMask2D::IsRaycastLocationValid(Vec2 screen, const Camera*) const {
  auto* rt = GetComponent<RectTransform>();
  return !rt || rt->ContainsScreenPoint(screen, nullptr);
}

}  // namespace engine
