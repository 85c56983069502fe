#include "engine/ui/selectable.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  pressed = IsInteractable();
}

void Selectable::OnPointerUp(PointerEventData&) { pressed = false; }

void Selectable::Update() {
  if (!tintTarget || !targetGraphic) return;
  const bool usable = IsInteractable();
  targetGraphic->tint = !usable ? colors.disabledColor : pressed ? colors.pressedColor : colors.normalColor;
}

void Selectable::OnDisable() {
  pressed = false;
  if (tintTarget && targetGraphic) targetGraphic->tint = colors.normalColor;
}

}  // namespace engine
