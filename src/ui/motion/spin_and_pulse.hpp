// Two endless idle motions, started when enabled and stopped when disabled:
// - UIRotate spins its object clockwise one full turn every `duration` seconds at constant speed.
// - LoopScale pulses its object's scale to `scale` and back over `duration` each way; with isInit it first sets
//   scale to 0.9, the local position to (0, 0.3, 0) and the local scale to 0.8 (inialScale).
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace Tarkamon {

class UIRotate : public engine::Component {
 public:
  float duration = 2;

 protected:
  void OnEnable() override;
  void OnDisable() override { spin.Kill(); }

 private:
  engine::tween::Tween spin;
};

class LoopScale : public engine::Component {
 public:
  engine::Vec3 inialScale{0.8f, 0.8f, 0.8f};
  float scale = 0.9f;
  float duration = 1;
  engine::tween::Ease ease = engine::tween::Ease::Linear;
  bool isInit = true;

  // The duration of the next start.
  void SetValue(float newDuration) { duration = newDuration; }

 protected:
  void OnEnable() override;
  void OnDisable() override { pulse.Kill(); }

 private:
  engine::tween::Tween pulse;
};

}  // namespace Tarkamon
