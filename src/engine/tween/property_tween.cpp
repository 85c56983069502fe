#include "engine/tween/property_tween.hpp"

#include <algorithm>
#include <numbers>

namespace engine::tween::detail {

template <class V>
void ShakeTween<V>::Prepare() {
  const int n = Oscillations(vibrato, this->duration);
  const float spread = std::clamp(randomness, 0.0f, 180.0f);
  Random rng(seed);
  points.assign(size_t(n) + 1, V{});
  // Each new direction turns half-way round from the last, give or take the spread: the value swings across
  // its start, and the end point is the start itself.
  float angle = rng.Range(0, 360);
  float sign = rng.Unit() < 0.5f ? -1.0f : 1.0f;
  for (int i = 1; i < n; ++i) {
    const float fade = fadeOut ? float(n - i) / float(n) : 1.0f;
    const float deviation = rng.Range(-spread, spread);
    if constexpr (std::is_same_v<V, float>) {
      points[i] = sign * fade * strength * std::abs(std::cos(deviation * std::numbers::pi_v<float> / 180));
      sign = -sign;
    } else {
      if (i > 1) angle += 180 + deviation;
      const float rad = angle * std::numbers::pi_v<float> / 180;
      V p{};
      p.x = std::cos(rad) * strength.x * fade;
      p.y = std::sin(rad) * strength.y * fade;
      points[i] = p;
    }
  }
}

template class ValueTween<float>;
template class ValueTween<int>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Color>;
template class JumpTween<Vec2>;
template class JumpTween<Vec3>;
template class PunchTween<float>;
template class PunchTween<Vec2>;
template class PunchTween<Vec3>;
template class ShakeTween<float>;
template class ShakeTween<Vec2>;
template class ShakeTween<Vec3>;

}  // namespace engine::tween::detail
