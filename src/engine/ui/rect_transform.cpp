#include "engine/ui/rect_transform.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/geometry.hpp"

namespace engine {
namespace {

Vec2 LocalXY(const Node* n) { return n->transform.localPosition.xy(); }
void SetLocalXY(Node* n, Vec2 v) {
  n->transform.localPosition.x = v.x;
  n->transform.localPosition.y = v.y;
}

}  // namespace

Vec2 RectTransform::AnchorReference(const Rect& parent, Vec2 aMin, Vec2 aMax, Vec2 piv) {
  const Vec2 a{aMin.x + (aMax.x - aMin.x) * piv.x, aMin.y + (aMax.y - aMin.y) * piv.y};
  return {parent.x + parent.width * a.x, parent.y + parent.height * a.y};
}

RectTransform* RectTransform::ParentRect() const {
  const Node* n = GetNode();
  return n && n->Parent() ? n->Parent()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentLocalRect() const {
  RectTransform* p = ParentRect();
  return p ? p->GetRect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& parent) const {
  const Vec2 size{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                  parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::GetRect() const {
  // Unstretched rectangles do not depend on the parent's size.
  if (anchorMin == anchorMax) return RectIn(Rect{});
  return RectIn(ParentLocalRect());
}

Vec2 RectTransform::AnchoredPosition() const {
  if (!GetNode()) return {};
  return LocalXY(GetNode()) - AnchorReference(ParentLocalRect(), anchorMin, anchorMax, pivot);
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (!GetNode()) return;
  SetLocalXY(GetNode(), AnchorReference(ParentLocalRect(), anchorMin, anchorMax, pivot) + v);
}

template <class F>
void RectTransform::ChangeRect(F&& change) {
  Node* n = GetNode();
  const Rect parent = ParentLocalRect();
  const Rect before = RectIn(parent);
  const Vec2 anchored = n ? LocalXY(n) - AnchorReference(parent, anchorMin, anchorMax, pivot) : Vec2{};
  change();
  if (n) SetLocalXY(n, AnchorReference(parent, anchorMin, anchorMax, pivot) + anchored);
  const Rect after = RectIn(parent);
  if (!(before == after)) {
    ++revision;
    Propagate(before, after);
  }
}

void RectTransform::Propagate(const Rect& before, const Rect& after) {
  Node* n = GetNode();
  if (!n) return;
  for (size_t i = 0; i < n->ChildCount(); ++i) {
    Node* child = n->GetChild(i);
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    const Vec2 anchored = LocalXY(child) - AnchorReference(before, rt->anchorMin, rt->anchorMax, rt->pivot);
    SetLocalXY(child, AnchorReference(after, rt->anchorMin, rt->anchorMax, rt->pivot) + anchored);
    const Rect cb = rt->RectIn(before), ca = rt->RectIn(after);
    if (!(cb == ca)) {
      ++rt->revision;
      rt->Propagate(cb, ca);
    }
  }
}

void RectTransform::SetAnchorMin(Vec2 v) {
  ChangeRect([&] { anchorMin = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
  ChangeRect([&] { anchorMax = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  ChangeRect([&] {
    anchorMin = min;
    anchorMax = max;
  });
}
void RectTransform::SetPivot(Vec2 v) {
  ChangeRect([&] { pivot = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
  ChangeRect([&] { sizeDelta = v; });
}

void RectTransform::SetSize(Vec2 size) {
  const Rect parent = anchorMin == anchorMax ? Rect{} : ParentLocalRect();
  SetSizeDelta(
      {size.x - parent.width * (anchorMax.x - anchorMin.x), size.y - parent.height * (anchorMax.y - anchorMin.y)});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vec2 s = Size();
  (axis == Axis::Horizontal ? s.x : s.y) = size;
  SetSize(s);
}

Vec2 RectTransform::OffsetMin() const {
  const Vec2 a = AnchoredPosition();
  return {a.x - sizeDelta.x * pivot.x, a.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::OffsetMax() const {
  const Vec2 a = AnchoredPosition();
  return {a.x + sizeDelta.x * (1 - pivot.x), a.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - OffsetMin();
  const Vec2 a = AnchoredPosition();
  SetSizeDelta(sizeDelta - offset);
  SetAnchoredPosition({a.x + offset.x * (1 - pivot.x), a.y + offset.y * (1 - pivot.y)});
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - OffsetMax();
  const Vec2 a = AnchoredPosition();
  SetSizeDelta(sizeDelta + offset);
  SetAnchoredPosition({a.x + offset.x * pivot.x, a.y + offset.y * pivot.y});
}

void RectTransform::Place(Vec2 anchor, Vec2 pivotValue, Vec2 position, Vec2 size) {
  ChangeRect([&] {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotValue;
    sizeDelta = size;
  });
  SetAnchoredPosition(position);
}

void RectTransform::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
  const Vec2 delta = offsetMax - offsetMin;
  ChangeRect([&] {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = delta;
  });
  SetAnchoredPosition({offsetMin.x + delta.x * pivot.x, offsetMin.y + delta.y * pivot.y});
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = GetRect();
  std::array<Vec3, 4> out{Vec3{r.xMin(), r.yMin()}, Vec3{r.xMin(), r.yMax()}, Vec3{r.xMax(), r.yMax()},
                          Vec3{r.xMax(), r.yMin()}};
  if (const Node* n = GetNode())
    for (auto& c : out) c = n->LocalToWorld(c);
  return out;
}

Rect RectTransform::WorldRect() const {
  const auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::fmin(x0, p.x);
    x1 = std::fmax(x1, p.x);
    y0 = std::fmin(y0, p.y);
    y1 = std::fmax(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const {
  const Node* n = GetNode();
  if (!n || !Finite(screen)) return false;
  const Vec3 scale = n->LossyScale();
  if (scale.x == 0 || scale.y == 0 || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return false;
  Vec3 world = camera ? camera->ScreenToWorldPoint(screen) : Vec3(screen);
  world.z = n->WorldPosition().z;
  const Vec2 p = n->WorldToLocal(world).xy();
  if (!Finite(p)) return false;
  local = p;
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen, const Camera* camera) const {
  Vec2 local;
  return ScreenPointToLocalPoint(screen, camera, local) && GetRect().Contains(local);
}

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Camera* camera, Vec2& local) {
  return rect && rect->ScreenPointToLocalPoint(screen, camera, local);
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen, const Camera* camera) {
  return rect && rect->ContainsScreenPoint(screen, camera);
}

Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world) {
  return camera ? camera->WorldToScreenPoint(world) : world.xy();
}

}  // namespace RectTransformUtility

}  // namespace engine
