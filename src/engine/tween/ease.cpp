#include "engine/tween/ease.hpp"

#include <cmath>
#include <numbers>

namespace engine::tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Square(float x) { return x * x; }
float Cube(float x) { return x * x * x; }

float InElastic(float t) {
  constexpr float c4 = 2 * kPi / 3;
  return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * c4);
}

float OutElastic(float t) {
  constexpr float c4 = 2 * kPi / 3;
  return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * c4) + 1;
}

float InOutElastic(float t) {
  constexpr float c5 = 2 * kPi / 4.5f;
  return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                  : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c5) / 2 + 1;
}

}  // namespace

float Evaluate(Ease ease, float t, float s) {
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - Square(1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - Square(-2 * t + 2) / 2;
    case Ease::InCubic:
      return Cube(t);
    case Ease::OutCubic:
      return 1 - Cube(1 - t);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * Cube(t) : 1 - Cube(-2 * t + 2) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack:
      return (s + 1) * Cube(t) - s * Square(t);
    case Ease::OutBack:
      return 1 + (s + 1) * Cube(t - 1) + s * Square(t - 1);
    case Ease::InOutBack: {
      const float c2 = s * 1.525f;
      return t < 0.5f ? Square(2 * t) * ((c2 + 1) * 2 * t - c2) / 2
                      : (Square(2 * t - 2) * ((c2 + 1) * (2 * t - 2) + c2) + 2) / 2;
    }
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
    case Ease::InCirc:
      return 1 - std::sqrt(1 - Square(t));
    case Ease::OutCirc:
      return std::sqrt(1 - Square(t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - Square(2 * t))) / 2 : (std::sqrt(1 - Square(-2 * t + 2)) + 1) / 2;
  }
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutQuad:
      return "InOutQuad";
    case Ease::InCubic:
      return "InCubic";
    case Ease::OutCubic:
      return "OutCubic";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InSine:
      return "InSine";
    case Ease::OutSine:
      return "OutSine";
    case Ease::InOutSine:
      return "InOutSine";
    case Ease::InBack:
      return "InBack";
    case Ease::OutBack:
      return "OutBack";
    case Ease::InOutBack:
      return "InOutBack";
    case Ease::InElastic:
      return "InElastic";
    case Ease::OutElastic:
      return "OutElastic";
    case Ease::InOutElastic:
      return "InOutElastic";
    case Ease::InCirc:
      return "InCirc";
    case Ease::OutCirc:
      return "OutCirc";
    case Ease::InOutCirc:
      return "InOutCirc";
  }
  return nullptr;
}

}  // namespace engine::tween
