// A keyframed curve (cubic Hermite between keys, held flat outside the first and last key). Used as a strength
// envelope (a shake that dies out) or as a custom easing through AsEase().
#pragma once

#include <vector>

#include "engine/tween/ease.hpp"

namespace engine::tween {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line between two points.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: slow start, slow finish.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  void AddKey(Keyframe key);  // keeps the keys sorted by time
  const std::vector<Keyframe>& Keys() const { return keys; }

  // 0 with no keys; the single value with one key.
  float Evaluate(float t) const;
  // A copy of the curve as an easing function.
  EaseFunction AsEase() const;

 private:
  std::vector<Keyframe> keys;
};

}  // namespace engine::tween
