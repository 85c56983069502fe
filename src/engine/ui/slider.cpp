#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/ui/ui_math.hpp"

namespace engine {

float Slider::Clamp(float v) const {
  if (!std::isfinite(v)) v = minValue;
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  const bool changed = v != value;
  value = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * Clamp01(v)); }

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (fillRect) {
    Vec2 mn{0, 0}, mx{1, 1};
    if (reverse)
      (axis ? mn.y : mn.x) = 1 - n;
    else
      (axis ? mx.y : mx.x) = n;
    fillRect->SetAnchors(mn, mx);
  }
  if (handleRect) {
    Vec2 mn{0, 0}, mx{1, 1};
    const float at = reverse ? 1 - n : n;
    (axis ? mn.y : mn.x) = at;
    (axis ? mx.y : mx.x) = at;
    handleRect->SetAnchors(mn, mx);
  }
}

void Slider::UpdateFromPointer(const PointerEventData& data) {
  RectTransform* area = handleRect && handleRect->ParentRect() ? handleRect->ParentRect()
                        : fillRect && fillRect->ParentRect()   ? fillRect->ParentRect()
                                                               : GetComponent<RectTransform>();
  Vec2 local;
  if (!area || !area->ScreenPointToLocalPoint(data.position, data.pressEventCamera, local)) return;
  const Rect r = area->GetRect();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const float size = vertical ? r.height : r.width;
  if (size <= 0) return;
  float n = vertical ? (local.y - r.y) / size : (local.x - r.x) / size;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable() && data.button == PointerEventData::InputButton::Left) UpdateFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable() && data.button == PointerEventData::InputButton::Left) UpdateFromPointer(data);
}

}  // namespace engine
