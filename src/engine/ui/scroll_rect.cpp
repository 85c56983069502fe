#include "engine/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_math.hpp"

namespace engine {
namespace {

float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

}  // namespace

RectTransform* ScrollRect::View() const { return viewport ? viewport : GetComponent<RectTransform>(); }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* v = View();
  if (!v) return {};
  const Rect r = v->GetRect();
  return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* v = View();
  if (!content || !v) return {};
  const auto corners = content->GetWorldCorners();
  Vec2 mn{INFINITY, INFINITY}, mx{-INFINITY, -INFINITY};
  for (const Vec3& c : corners) {
    const Vec2 p = v->GetNode()->WorldToLocal(c).xy();
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  Bounds b{mn, mx};
  // Content smaller than the view counts as the view's size, grown about its pivot.
  const Bounds view = ViewBounds();
  const Vec2 excess = view.Size() - b.Size();
  const Vec2 pivot = content->Pivot();
  if (excess.x > 0) {
    b.min.x -= excess.x * pivot.x;
    b.max.x += excess.x * (1 - pivot.x);
  }
  if (excess.y > 0) {
    b.min.y -= excess.y * pivot.y;
    b.max.y += excess.y * (1 - pivot.y);
  }
  return b;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  c.min = c.min + delta;
  c.max = c.max + delta;
  if (horizontal) {
    const float minOffset = view.min.x - c.min.x, maxOffset = view.max.x - c.max.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    const float minOffset = view.min.y - c.min.y, maxOffset = view.max.y - c.max.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

Vec2 ScrollRect::ContentPosition() const { return content ? content->AnchoredPosition() : Vec2{}; }

void ScrollRect::SetContentPosition(Vec2 position) {
  if (!content) return;
  Vec2 current = content->AnchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position == current) return;
  content->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content) return;
  RectTransform* v = View();
  if (!v) return;
  pointerStartLocal = {};
  v->ScreenPointToLocalPoint(data.position, data.pressEventCamera, pointerStartLocal);
  contentStartPosition = ContentPosition();
  dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging || data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content) return;
  RectTransform* v = View();
  Vec2 local;
  if (!v || !v->ScreenPointToLocalPoint(data.position, data.pressEventCamera, local)) return;
  Vec2 position = contentStartPosition + (local - pointerStartLocal);
  // Past an end the content follows the finger less and less.
  const Vec2 offset = CalculateOffset(position - ContentPosition());
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.Size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.Size().y);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!IsActiveAndEnabled() || !content) return;
  Vec2 delta = data.scrollDelta;
  delta.y *= -1;  // wheel away from the user shows what is above
  if (vertical && !horizontal) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = ContentPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - ContentPosition());
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::UnscaledDeltaTime();
  const Vec2 offset = CalculateOffset({});
  if (!dragging && (offset != Vec2{} || velocity != Vec2{}) && dt > 0) {
    Vec2 position = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& p = axis == 0 ? position.x : position.y;
      float& vel = axis == 0 ? velocity.x : velocity.y;
      const float off = axis == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && off != 0) {
        p = SmoothDamp(p, p + off, vel, elasticity, dt);
        if (std::abs(vel) < 1) vel = 0;
      } else if (inertia) {
        vel *= std::pow(decelerationRate, dt);
        if (std::abs(vel) < 1) vel = 0;
        p += vel * dt;
      } else {
        vel = 0;
      }
    }
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
  }
  if (dragging && inertia && dt > 0) {
    const Vec2 newVelocity = (ContentPosition() - previousPosition) * (1 / dt);
    velocity = Lerp(velocity, newVelocity, std::min(1.f, dt * 10));
  }
  const Vec2 now = ContentPosition();
  if (!hasPrevious || !(now == previousPosition)) {
    if (hasPrevious) onValueChanged.Invoke(NormalizedPosition());
    previousPosition = now;
    hasPrevious = true;
  }
}

void ScrollRect::OnDisable() {
  dragging = false;
  velocity = {};
}

Vec2 ScrollRect::NormalizedPosition() const {
  const Bounds view = ViewBounds(), c = ContentBounds();
  Vec2 out;
  const float w = c.Size().x - view.Size().x, h = c.Size().y - view.Size().y;
  out.x = w > 0.001f ? (view.min.x - c.min.x) / w : (view.min.x > c.min.x ? 1.f : 0.f);
  out.y = h > 0.001f ? (view.min.y - c.min.y) / h : (view.min.y > c.min.y ? 1.f : 0.f);
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
  SetHorizontalNormalizedPosition(value.x);
  SetVerticalNormalizedPosition(value.y);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  if (!content) return;
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float hidden = c.Size().y - view.Size().y;
  const float desiredMin = view.min.y - Clamp01(value) * hidden;
  Vec2 p = content->AnchoredPosition();
  p.y += desiredMin - c.min.y;
  content->SetAnchoredPosition(p);
  velocity.y = 0;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  if (!content) return;
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float hidden = c.Size().x - view.Size().x;
  const float desiredMin = view.min.x - Clamp01(value) * hidden;
  Vec2 p = content->AnchoredPosition();
  p.x += desiredMin - c.min.x;
  content->SetAnchoredPosition(p);
  velocity.x = 0;
}

}  // namespace engine
