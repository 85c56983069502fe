#include "engine/ui/canvas.hpp"

#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

RectTransform* Canvas::Rect() const { return GetComponent<RectTransform>(); }

Canvas* Canvas::Of(const Node* node) { return node ? node->GetComponentInParent<Canvas>() : nullptr; }

void Canvas::Awake() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) rt = GetNode()->AddComponent<RectTransform>();
  const Vec2 size = ReferenceSize();
  rt->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  // A root canvas sits with its centre at the centre of the screen; a nested one fills its parent.
  if (!rt->ParentRect())
    GetNode()->transform.localPosition = Vec3(size.x / 2, size.y / 2, 0);
  else
    rt->Stretch();
}

}  // namespace engine
