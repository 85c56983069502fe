// Easing functions: map normalised time t in [0, 1] to the fraction of the way from start to end. Built-in
// easings return exactly 0 at t <= 0 and exactly 1 at t >= 1 (so a finished tween lands on its end value);
// Back and Elastic may leave [0, 1] in between. Custom functions may return anything, at any t.
#pragma once

#include <functional>

namespace engine::tween {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InCirc,
  OutCirc,
  InOutCirc,
};

using EaseFunction = std::function<float(float)>;

inline constexpr float kDefaultOvershoot = 1.70158f;

// overshoot is used by the Back family only.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// "OutBack" etc.; nullptr for a value outside the enumeration.
const char* EaseName(Ease ease);

}  // namespace engine::tween
