// Jumps, punches and shakes: where they go on the way and that they end exactly where they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "tween_fixture.hpp"

namespace engine::tween {
namespace {

class EffectsTest : public TweenTest {
 protected:
  Node* node = CreateNode("fx");
  static constexpr double kFine = 1.0 / 64;

  // Steps in fine frames until the tween ends, calling probe after each.
  void RunToEnd(const Tween& t, const std::function<void()>& probe) {
    for (int i = 0; i < 10000 && t.IsActive(); ++i) {
      h.Step(kFine);
      probe();
    }
    ASSERT_FALSE(t.IsActive());
  }
};

// --- Punch ---------------------------------------------------------------------------------------------------------

struct PunchCase {
  const char* name;
  std::function<Tween(Node*)> start;
  std::function<float(const Node*)> read;  // the punched component
  float rest;
  float punch;
};

class Punches : public EffectsTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(Punches, SwingOutAndComeBackToExactlyTheStart) {
  const auto& c = GetParam();
  node->transform.localPosition = {3, 4, 5};
  node->transform.localRotationZ = 30;
  node->transform.localScale = {2, 2, 2};
  const Transform before = node->transform;
  auto t = c.start(node);
  float furthest = 0, mostBehind = 0;
  RunToEnd(t, [&] {
    const float offset = c.read(node) - c.rest;
    furthest = std::max(furthest, offset);
    mostBehind = std::min(mostBehind, offset);
  });
  EXPECT_GT(furthest, 0.5f * c.punch);
  EXPECT_LE(furthest, c.punch + 1e-4f);
  EXPECT_LT(mostBehind, 0);  // elasticity 1 swings past the start
  EXPECT_EQ(node->transform.localPosition, before.localPosition);
  EXPECT_EQ(node->transform.localRotationZ, before.localRotationZ);
  EXPECT_EQ(node->transform.localScale, before.localScale);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Punches,
                         ::testing::Values(PunchCase{"Position",
                                                     [](Node* n) {
                                                       return PunchPosition(n, {10, 0, 0}, 1, 10, 1);
                                                     },
                                                     [](const Node* n) { return n->transform.localPosition.x; }, 3, 10},
                                           PunchCase{"Scale",
                                                     [](Node* n) {
                                                       return PunchScale(n, {0.3f, 0.3f, 0.3f}, 0.2f, 10, 1);
                                                     },
                                                     [](const Node* n) { return n->transform.localScale.y; }, 2, 0.3f},
                                           PunchCase{
                                               "Rotation", [](Node* n) { return PunchRotation(n, 15, 0.5f, 10, 1); },
                                               [](const Node* n) { return n->transform.localRotationZ; }, 30, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectsTest, APunchWithoutElasticityNeverSwingsPastTheStart) {
  auto t = PunchScale(node, {0.15f, 0.15f, 0.15f}, 0.25f, 5, 0);
  float lowest = 1;
  RunToEnd(t, [&] { lowest = std::min(lowest, node->transform.localScale.x); });
  EXPECT_GE(lowest, 1.0f);
  EXPECT_EQ(node->transform.localScale, Vec3::One());
}

TEST_F(EffectsTest, APunchKilledWithCompleteRestsAtTheStart) {
  auto t = PunchScale(node, {0.3f, 0.3f, 0.3f}, 0.2f);
  h.Step(0.05);
  EXPECT_NE(node->transform.localScale, Vec3::One());
  t.Kill(true);
  EXPECT_EQ(node->transform.localScale, Vec3::One());
}

// --- Shake ---------------------------------------------------------------------------------------------------------

struct ShakeCase {
  const char* name;
  std::function<Tween(Node*)> start;
  // Offset from rest divided by strength: at most 1 inside the strength.
  std::function<float(const Node*)> reach;
};

class Shakes : public EffectsTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(Shakes, StayWithinTheirStrengthAndEndOnTheStart) {
  const auto& c = GetParam();
  node->transform.localPosition = {3, 4, 5};
  node->transform.localRotationZ = 30;
  node->transform.localScale = {2, 2, 2};
  const Transform before = node->transform;
  auto t = c.start(node);
  float most = 0;
  int moved = 0;
  RunToEnd(t, [&] {
    const float r = c.reach(node);
    most = std::max(most, r);
    if (r > 0.05f) ++moved;
    EXPECT_EQ(node->transform.localPosition.z, 5);  // shakes stay in the screen plane
  });
  EXPECT_LE(most, 1 + 1e-4f);
  EXPECT_GT(most, 0.3f);
  EXPECT_GT(moved, 10);
  EXPECT_EQ(node->transform.localPosition, before.localPosition);
  EXPECT_EQ(node->transform.localRotationZ, before.localRotationZ);
  EXPECT_EQ(node->transform.localScale, before.localScale);
}

float Ellipse(Vec3 offset, float sx, float sy) {
  return std::sqrt((offset.x / sx) * (offset.x / sx) + (offset.y / sy) * (offset.y / sy));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Shakes,
    ::testing::Values(ShakeCase{"PositionFadingOut", [](Node* n) { return ShakePosition(n, 2, 5, 3, 90, true); },
                                [](const Node* n) {
                                  return Ellipse(n->transform.localPosition - Vec3{3, 4, 5}, 5, 5);
                                }},
                      ShakeCase{"PositionPerAxis",
                                [](Node* n) {
                                  return ShakePosition(n, 0.5f, Vec3{10, 2, 0}, 20, 90, false);
                                },
                                [](const Node* n) {
                                  return Ellipse(n->transform.localPosition - Vec3{3, 4, 5}, 10, 2);
                                }},
                      ShakeCase{"PositionFullRandomness",
                                [](Node* n) { return ShakePosition(n, 1, 4, 10, 180, false); },
                                [](const Node* n) {
                                  return Ellipse(n->transform.localPosition - Vec3{3, 4, 5}, 4, 4);
                                }},
                      ShakeCase{"Rotation", [](Node* n) { return ShakeRotation(n, 0.5f, 5, 10, 90, true); },
                                [](const Node* n) { return std::abs(n->transform.localRotationZ - 30) / 5; }},
                      ShakeCase{"Scale", [](Node* n) { return ShakeScale(n, 1, 0.5f, 10, 90, false); },
                                [](const Node* n) {
                                  return Ellipse(n->transform.localScale - Vec3{2, 2, 2}, 0.5f, 0.5f);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectsTest, WithoutRandomnessARotationShakeSwingsFullyBetweenSides) {
  // Ten moves a second over 1 s, linear: at each tenth of a second the offset is ±strength.
  auto t = ShakeRotation(node, 1, 10, 10, 0, false).SetEase(Ease::Linear);
  std::vector<float> atTenths;
  for (int i = 1; i <= 9; ++i) {
    h.Step(0.1);
    atTenths.push_back(node->transform.localRotationZ);
  }
  for (size_t i = 0; i < atTenths.size(); ++i) {
    EXPECT_NEAR(std::abs(atTenths[i]), 10, 1e-3) << i;
    if (i > 0) {
      EXPECT_LT(atTenths[i] * atTenths[i - 1], 0) << "sides alternate at " << i;
    }
  }
}

TEST_F(EffectsTest, FadingOutShrinksTheShakeTowardsTheEnd) {
  ShakeRotation(node, 1, 10, 10, 0, true).SetEase(Ease::Linear);
  h.Step(0.1);
  EXPECT_NEAR(std::abs(node->transform.localRotationZ), 9, 1e-3);
  h.Step(0.4);
  EXPECT_NEAR(std::abs(node->transform.localRotationZ), 5, 1e-3);
  h.Step(0.4);
  EXPECT_NEAR(std::abs(node->transform.localRotationZ), 1, 1e-3);
}

TEST_F(EffectsTest, ShakesRepeatForTheSameSeedAndDifferForAnother) {
  const auto path = [&](std::uint64_t seed) {
    SetRandomSeed(seed);
    node->transform.localPosition = {};
    auto t = ShakePosition(node, 0.5f, 5, 20, 90, true);
    std::vector<Vec3> points;
    RunToEnd(t, [&] { points.push_back(node->transform.localPosition); });
    return points;
  };
  const auto a = path(42), b = path(42), c = path(43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(EffectsTest, AYoyoLoopingShakeKeepsShakingAndStaysWithinStrength) {
  auto t = ShakeRotation(node, 2, 5, 3, 90, false).SetLoops(-1, LoopType::Yoyo).SetId("IdleShake");
  float most = 0;
  for (int i = 0; i < 64 * 7; ++i) {
    h.Step(kFine);
    most = std::max(most, std::abs(node->transform.localRotationZ));
  }
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_LE(most, 5 + 1e-4f);
  EXPECT_GT(most, 1);
  KillById("IdleShake");
  EXPECT_FALSE(t.IsActive());
}

// --- Jump ----------------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, AJumpArcsUpByItsPowerAndLandsOnItsEnd) {
  Jump(node, {10, 0, 2}, 4, 1, 1).SetEase(Ease::Linear);
  h.Step(0.5);
  EXPECT_NEAR(node->transform.localPosition.x, 5, 1e-5);
  EXPECT_NEAR(node->transform.localPosition.y, 4, 1e-5);
  EXPECT_NEAR(node->transform.localPosition.z, 1, 1e-5);
  h.Step(0.5);
  EXPECT_EQ(node->transform.localPosition, (Vec3{10, 0, 2}));
}

TEST_F(EffectsTest, SeveralJumpsTouchTheLineBetweenArcs) {
  LocalJump(node, {8, 8, 0}, 2, 2, 1).SetEase(Ease::Linear);
  h.Step(0.25);
  EXPECT_NEAR(node->transform.localPosition.x, 2, 1e-5);
  EXPECT_NEAR(node->transform.localPosition.y, 2 + 2, 1e-5);
  h.Step(0.25);
  EXPECT_NEAR(node->transform.localPosition.y, 4, 1e-5);
  h.Step(0.5);
  EXPECT_EQ(node->transform.localPosition, (Vec3{8, 8, 0}));
}

TEST_F(EffectsTest, AWorldJumpUnderAMovedParentLandsOnTheWorldPoint) {
  Node* parent = CreateNode("parent");
  parent->transform.localPosition = {100, 50, 0};
  parent->transform.localScale = {2, 2, 1};
  Node* icon = parent->AddChild("icon");
  Jump(icon, {0, 0, 0}, 30, 1, 0.65f);
  h.RunSeconds(1);
  EXPECT_NEAR(icon->WorldPosition().x, 0, 1e-4);
  EXPECT_NEAR(icon->WorldPosition().y, 0, 1e-4);
}

}  // namespace
}  // namespace engine::tween
