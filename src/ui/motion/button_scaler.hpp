// A pressable element that squashes on press and springs back past its size on release, with a click sound on every
// press. Disabling it stops its tweens.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/input/event_handlers.hpp"
#include "engine/tween/tween.hpp"

namespace Tarkamon {

class ButtonScaler : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  bool isPlayAnim = true;
  engine::Vec3 initialScale = engine::Vec3::One();
  float pressScale = 0.95f;
  float pressDuration = 0.15f;
  float releaseDuration = 0.6f;
  float overshoot = 1.05f;
  int oscillations = 2;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;

 protected:
  void Awake() override { initialScale = engine::Vec3::One(); }
  void OnDisable() override;

 private:
  engine::tween::Tween currentTween;
};

}  // namespace Tarkamon
