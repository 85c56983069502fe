// Internal: tweens that drive one value through a getter and a setter — plain value tweens, jumps, punches and
// shakes — over float, int, Vec2, Vec3 and Color. The start value is read when the tween starts (after its
// delay), unless From gave it.
#pragma once

#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/tween/core.hpp"
#include "engine/tween/random.hpp"

namespace engine::tween::detail {

template <class V>
inline constexpr bool kTweenable = std::is_same_v<V, float> || std::is_same_v<V, int> || std::is_same_v<V, Vec2> ||
                                   std::is_same_v<V, Vec3> || std::is_same_v<V, Color>;

// --- Arithmetic over the value types (Color has no operators of its own)

inline float Add(float a, float b) { return a + b; }
inline int Add(int a, int b) { return a + b; }
inline Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline int Sub(int a, int b) { return a - b; }
inline Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
inline Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Mul(float a, double s) { return float(a * s); }
inline int Mul(int a, double s) { return int(std::lround(a * s)); }
inline Vec2 Mul(Vec2 a, double s) { return a * float(s); }
inline Vec3 Mul(Vec3 a, double s) { return a * float(s); }
inline Color Mul(Color a, double s) {
  const float f = float(s);
  return {a.r * f, a.g * f, a.b * f, a.a * f};
}
inline float Mix(float a, float b, float t) { return Lerp(a, b, t); }
inline int Mix(int a, int b, float t) { return int(std::lround(a + double(b - a) * t)); }
inline Vec2 Mix(Vec2 a, Vec2 b, float t) { return Lerp(a, b, t); }
inline Vec3 Mix(Vec3 a, Vec3 b, float t) { return Lerp(a, b, t); }
inline Color Mix(Color a, Color b, float t) { return Lerp(a, b, t); }
inline float Snap(float v) { return std::round(v); }
inline int Snap(int v) { return v; }
inline Vec2 Snap(Vec2 v) { return {std::round(v.x), std::round(v.y)}; }
inline Vec3 Snap(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
inline Color Snap(Color v) { return v; }

// From ends exactly on its values at 0 and 1, whatever the rounding of a + (b − a) × t.
template <class V>
V Between(V from, V to, float e) {
  if (e == 0) return from;
  if (e == 1) return to;
  return Mix(from, to, e);
}

inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// Oscillations of punches and shakes: vibrato is per second, at least two.
inline int Oscillations(int vibrato, double duration) {
  const int n = int(vibrato * duration);
  return n < 2 ? 2 : n;
}

// --- The common part: a getter/setter pair and the start value

template <class V>
class PropertyCore : public Core {
 public:
  std::function<V()> getter;
  std::function<void(V)> setter;
  V startValue{};
  bool startGiven = false;

  // From(value): the tween starts at value (shown at once) and goes to its end value.
  virtual void SetFrom(V value) {
    if (started) return;
    startValue = value;
    startGiven = true;
    if (!TargetDead() && setter) setter(value);
  }
  // From(): the present value becomes the end, the end value becomes the start (shown at once).
  virtual void FromCurrent() {}

  void Rewind() override {
    Core::Rewind();
    if (started && !TargetDead()) Show(0, 0);
  }

 protected:
  virtual void Prepare() {}
  virtual V ValueAt(int loop, float eased) const = 0;

  void Startup() override {
    if (!startGiven) startValue = getter();
    startGiven = true;
    Prepare();
  }
  void Apply(int loop, double local, int, double) override { Show(loop, local); }
  void Show(int loop, double local) {
    const double shown = EffectiveTime(loop, local);
    const float frac = duration > 0 ? float(shown / duration) : 1.0f;
    V v = ValueAt(loop, EaseAt(frac));
    if (snapping) v = Snap(v);
    setter(v);
  }
};

// --- start → end

template <class V>
class ValueTween final : public PropertyCore<V> {
 public:
  V endValue{};

  void FromCurrent() override {
    if (this->started || this->TargetDead() || !this->getter) return;
    const V current = this->getter();
    const V start = this->relative ? Add(current, endValue) : endValue;
    this->relative = false;
    endValue = current;
    PropertyCore<V>::SetFrom(start);
  }

 protected:
  void Prepare() override {
    if (this->relative) endValue = Add(this->startValue, endValue);
    change = Sub(endValue, this->startValue);
  }
  V ValueAt(int loop, float e) const override {
    if (this->loopType == LoopType::Incremental && loop > 0) {
      const V from = Add(this->startValue, Mul(change, loop));
      return Between(from, Add(from, change), e);
    }
    return Between(this->startValue, endValue, e);
  }

 private:
  V change{};
};

// --- A straight move to end plus numJumps arcs of height power (up is +y)

template <class V>
class JumpTween final : public PropertyCore<V> {
  static_assert(std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3>, "jumps move positions (Vec2 or Vec3)");

 public:
  V endValue{};
  float power = 0;
  int numJumps = 1;

 protected:
  void Prepare() override {
    if (this->relative) endValue = Add(this->startValue, endValue);
    change = Sub(endValue, this->startValue);
    if (numJumps < 1) numJumps = 1;
  }
  V ValueAt(int loop, float e) const override {
    V from = this->startValue, to = endValue;
    if (this->loopType == LoopType::Incremental && loop > 0) {
      from = Add(this->startValue, Mul(change, loop));
      to = Add(from, change);
    }
    V p = Between(from, to, e);
    const float c = Clamp01(e);
    if (c > 0 && c < 1) {
      const float f = c * float(numJumps);
      const float within = f - std::floor(f);
      p.y += power * 4 * within * (1 - within);
    }
    return p;
  }

 private:
  V change{};
};

// --- A punch towards start + punch that swings back and forth, dying out to exactly the start value

template <class V>
class PunchTween final : public PropertyCore<V> {
 public:
  V punch{};
  int vibrato = 10;
  float elasticity = 1;  // 0: never swings past the start; 1: swings past as far as it goes

 protected:
  void Prepare() override {
    halfWaves = Oscillations(vibrato, this->duration);
    elasticity = Clamp01(elasticity);
  }
  V ValueAt(int, float e) const override {
    const float c = Clamp01(e);
    float s = std::sin(3.14159265358979f * float(halfWaves) * c);
    if (s < 0) s *= elasticity;
    return Add(this->startValue, Mul(punch, double((1 - c) * s)));
  }

 private:
  int halfWaves = 2;
};

// --- Random offsets within strength around the start value, ending exactly on it

template <class V>
class ShakeTween final : public PropertyCore<V> {
 public:
  V strength{};  // float: the largest offset; Vec2/Vec3: the half-axes of an ellipse in x/y (z stays)
  int vibrato = 10;
  float randomness = 90;  // degrees of freedom for each new direction, 0…180
  bool fadeOut = true;
  std::uint64_t seed = 0;

  const std::vector<V>& Points() const { return points; }

 protected:
  void Prepare() override;
  V ValueAt(int, float e) const override {
    const float c = Clamp01(e);
    const int segments = int(points.size()) - 1;
    const float at = c * float(segments);
    int i = int(at);
    if (i >= segments) i = segments - 1;
    return Add(this->startValue, Between(points[i], points[i + 1], at - float(i)));
  }

 private:
  std::vector<V> points;
};

extern template class ValueTween<float>;
extern template class ValueTween<int>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Color>;
extern template class JumpTween<Vec2>;
extern template class JumpTween<Vec3>;
extern template class PunchTween<float>;
extern template class PunchTween<Vec2>;
extern template class PunchTween<Vec3>;
extern template class ShakeTween<float>;
extern template class ShakeTween<Vec2>;
extern template class ShakeTween<Vec3>;

// A tween that only waits: a delayed call is one with its callback as OnComplete.
class WaitTween final : public Core {
 protected:
  void Apply(int, double, int, double) override {}
};

}  // namespace engine::tween::detail
