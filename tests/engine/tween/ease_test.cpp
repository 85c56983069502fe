// Easing values against the classic closed forms (written here independently of the library's own algebra),
// plus the ends, the custom functions and the keyframe curve.
#include "engine/tween/ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/tween/animation_curve.hpp"

namespace engine::tween {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kS = 1.70158;

// Penner's forms: elastic with period p and phase p/4, back with overshoot s.
double RefOutBack(double t) {
  t -= 1;
  return t * t * ((kS + 1) * t + kS) + 1;
}
double RefInBack(double t) { return t * t * ((kS + 1) * t - kS); }
double RefInOutBack(double t) {
  const double s = kS * 1.525;
  t *= 2;
  if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5 * (t * t * ((s + 1) * t + s) + 2);
}
double RefInElastic(double t) {
  const double p = 0.3, s = p / 4;
  t -= 1;
  return -(std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}
double RefOutElastic(double t) {
  const double p = 0.3, s = p / 4;
  return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
double RefInOutElastic(double t) {
  const double p = 0.3 * 1.5, s = p / 4;
  t = 2 * t - 1;
  if (t < 0) return -0.5 * std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p);
  return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5 + 1;
}
double RefInOutQuad(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }
double RefOutQuad(double t) { return -t * (t - 2); }
double RefInOutCubic(double t) {
  t *= 2;
  if (t < 1) return 0.5 * t * t * t;
  t -= 2;
  return 0.5 * (t * t * t + 2);
}
double RefOutCubic(double t) {
  t -= 1;
  return t * t * t + 1;
}
double RefInSine(double t) { return -std::cos(t * kPi / 2) + 1; }
double RefOutSine(double t) { return std::sin(t * kPi / 2); }
double RefInOutSine(double t) { return -0.5 * (std::cos(kPi * t) - 1); }
double RefInCirc(double t) { return -(std::sqrt(1 - t * t) - 1); }
double RefOutCirc(double t) {
  t -= 1;
  return std::sqrt(1 - t * t);
}
double RefInOutCirc(double t) {
  t *= 2;
  if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
  t -= 2;
  return 0.5 * (std::sqrt(1 - t * t) + 1);
}

struct EaseCase {
  Ease ease;
  double (*reference)(double);
};

class EaseAgainstReference : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseAgainstReference, MatchesTheClosedFormAcrossTheRange) {
  const auto& c = GetParam();
  for (double t : {0.05, 0.1, 0.2, 0.25, 0.3, 0.45, 0.5, 0.55, 0.7, 0.75, 0.9, 0.95}) {
    EXPECT_NEAR(Evaluate(c.ease, float(t)), c.reference(t), 2e-5) << EaseName(c.ease) << " at t=" << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Easings, EaseAgainstReference,
    ::testing::Values(EaseCase{Ease::Linear, [](double t) { return t; }},
                      EaseCase{Ease::InQuad, [](double t) { return t * t; }}, EaseCase{Ease::OutQuad, RefOutQuad},
                      EaseCase{Ease::InOutQuad, RefInOutQuad},
                      EaseCase{Ease::InCubic, [](double t) { return t * t * t; }},
                      EaseCase{Ease::OutCubic, RefOutCubic}, EaseCase{Ease::InOutCubic, RefInOutCubic},
                      EaseCase{Ease::InSine, RefInSine}, EaseCase{Ease::OutSine, RefOutSine},
                      EaseCase{Ease::InOutSine, RefInOutSine}, EaseCase{Ease::InBack, RefInBack},
                      EaseCase{Ease::OutBack, RefOutBack}, EaseCase{Ease::InOutBack, RefInOutBack},
                      EaseCase{Ease::InElastic, RefInElastic}, EaseCase{Ease::OutElastic, RefOutElastic},
                      EaseCase{Ease::InOutElastic, RefInOutElastic}, EaseCase{Ease::InCirc, RefInCirc},
                      EaseCase{Ease::OutCirc, RefOutCirc}, EaseCase{Ease::InOutCirc, RefInOutCirc}),
    [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(Ease, KnownValuesWorkedOutByHand) {
  // out-back at 0.5: 1 + 2.70158 × (−0.125) + 1.70158 × 0.25
  EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f), 1.0876975, 1e-6);
  // out-elastic at 0.5: 2^−5 × sin(4.25 × 2π/3) + 1, and 4.25 × 2π/3 = 5π/6 + 2π
  EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.5f), 1.015625, 1e-6);
  // in-elastic at 0.5: −2^−5 × sin(−5.75 × 2π/3), and −5.75 × 2π/3 = π/6 − 4π
  EXPECT_NEAR(Evaluate(Ease::InElastic, 0.5f), -0.015625, 1e-6);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.75f), 0.875f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  // Back overshoots: in-back dips below 0, out-back rises above 1.
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
}

TEST(Ease, OvershootChangesTheBackFamily) {
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutBack, 0.5f, 0), 1 - 0.125f);  // plain out-cubic
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f, 3), Evaluate(Ease::OutBack, 0.7f));
}

TEST(Ease, EveryBuiltInEaseEndsExactlyOnZeroAndOne) {
  for (int e = int(Ease::Linear); e <= int(Ease::InOutCirc); ++e) {
    const Ease ease = Ease(e);
    EXPECT_EQ(Evaluate(ease, 0), 0.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1), 1.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f) << EaseName(ease);
  }
}

TEST(AnimationCurve, EaseInOutRunsFromFullToNothingWithFlatEnds) {
  const auto curve = AnimationCurve::EaseInOut(0, 1, 1, 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 0);
  // smoothstep: 1 − (3t² − 2t³)
  EXPECT_NEAR(curve.Evaluate(0.25f), 1 - (3 * 0.0625 - 2 * 0.015625), 1e-6);
  // Held flat outside the keys.
  EXPECT_FLOAT_EQ(curve.Evaluate(-1), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 0);
}

TEST(AnimationCurve, LinearKeysAndAddedKeysStaySorted) {
  auto curve = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_NEAR(curve.Evaluate(0.5f), 1, 1e-6);
  curve.AddKey({1, 10, 0, 0});
  ASSERT_EQ(curve.Keys().size(), 3u);
  EXPECT_FLOAT_EQ(curve.Keys()[1].time, 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 10);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
  EXPECT_FLOAT_EQ(curve.AsEase()(1), 10);
}

}  // namespace
}  // namespace engine::tween
