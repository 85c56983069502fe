// The base of controls that respond to the pointer (Button, Slider, InputField). A control is interactable when its
// own switch is on and every opacity group above it allows interaction. Its target graphic is tinted for the
// normal, pressed and disabled states.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/input/event_handlers.hpp"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;  // found on the node when unset
  bool tintTarget = true;
  ColorBlock colors;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }
  // Own switch, the node's groups, and active and enabled.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool pressed = false;
};

}  // namespace engine
