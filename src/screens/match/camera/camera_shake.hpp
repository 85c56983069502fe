// The interface shake (a Singleton of the scene): TriggerShakeUI stops a running shake and wobbles this object's
// local x and y by two-dimensional Perlin noise for `duration` seconds, `magnitude` units at most, scaled by
// shakeCurve over the normalised time (full strength dying out, by default); at the end the object returns to the
// local position it had when the shake started. The offset replaces local x and y: the object rests at x = y = 0.
#pragma once

#include <random>

#include "engine/async/routine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/tween/animation_curve.hpp"

namespace Tarkamon {

class CameraShake : public engine::Singleton<CameraShake> {
 public:
  engine::tween::AnimationCurve shakeCurve = engine::tween::AnimationCurve::EaseInOut(0, 1, 1, 0);

  void TriggerShakeUI(float duration, float magnitude, float frequency);
  bool IsShaking() const { return shaking.Running(); }

 private:
  engine::Task<void> ShakeUI(float duration, float magnitude, float frequency);

  engine::RoutineHandle shaking;
  std::mt19937 random{std::random_device{}()};
};

}  // namespace Tarkamon
