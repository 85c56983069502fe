#include "engine/tween/tween.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/shortcuts.hpp"
#include "tween_fixture.hpp"

namespace engine::tween {
namespace {

using ::testing::ElementsAre;

// --- Values over time ------------------------------------------------------------------------------------------

TEST_F(TweenTest, AFloatMovesFrameByFrameAndLandsExactlyOnItsEnd) {
  value = 0.1f;
  int completes = 0;
  auto t = To(Get(), Set(), 0.7f, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  EXPECT_TRUE(t.IsPlaying());
  h.Step();
  EXPECT_NEAR(value, 0.1f + 0.6f * 0.125f, 1e-6);
  h.RunFrames(3);
  EXPECT_NEAR(value, 0.4f, 1e-6);
  h.RunFrames(4);
  EXPECT_EQ(value, 0.7f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
  h.RunFrames(4);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(value, 0.7f);
}

TEST_F(TweenTest, TheDefaultEasingIsOutQuad) {
  To(Get(), Set(), 100.f, 1);
  h.RunFrames(4);  // t = 0.5: out-quad gives 0.75 of the way
  EXPECT_FLOAT_EQ(value, 75);
  SetDefaultEase(Ease::Linear);
  float later = 0;
  To([&] { return later; }, [&](float v) { later = v; }, 100.f, 1);
  h.RunFrames(4);
  EXPECT_FLOAT_EQ(later, 50);
}

TEST_F(TweenTest, EveryValueTypeInterpolates) {
  int i = 0;
  Vec2 v2{0, 0};
  Vec3 v3{1, 1, 1};
  Color c{0, 0, 0, 0};
  To([&] { return i; }, [&](int v) { i = v; }, 10, 1).SetEase(Ease::Linear);
  To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{4, -8}, 1).SetEase(Ease::Linear);
  To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{3, 5, 9}, 1).SetEase(Ease::Linear);
  To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0.25f, 1}, 1).SetEase(Ease::Linear);
  h.RunFrames(2);   // a quarter of the way
  EXPECT_EQ(i, 3);  // 2.5 rounds away from zero
  EXPECT_EQ(v2, (Vec2{1, -2}));
  EXPECT_EQ(v3, (Vec3{1.5f, 2, 3}));
  EXPECT_EQ(c, (Color{0.25f, 0.125f, 0.0625f, 0.25f}));
  h.RunFrames(6);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(v3, (Vec3{3, 5, 9}));
  EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(TweenTest, AnIntCounterStepsThroughWholeValuesDownwardsToo) {
  int shown = 60;
  std::vector<int> seen;
  To([&] { return shown; }, [&](int v) { shown = v; }, 50, 1).SetEase(Ease::Linear).OnUpdate([&] {
    seen.push_back(shown);
  });
  h.RunFrames(8);
  EXPECT_THAT(seen, ElementsAre(59, 58, 56, 55, 54, 53, 51, 50));
}

TEST_F(TweenTest, ACustomEasingIsAppliedAsIsEvenAtTheEnds) {
  // A damped wobble that starts above 1 and does not end exactly on 1.
  const auto jelly = [](float p) { return 1 + 0.1f * std::exp(-2 * p) * std::cos(3 * 3.14159265f * p); };
  value = 0.5f;
  To(Get(), Set(), 1.f, 1).SetEase(jelly);
  h.Step();
  EXPECT_NEAR(value, 0.5f + 0.5f * jelly(0.125f), 1e-6);
  h.RunFrames(7);
  EXPECT_NEAR(value, 0.5f + 0.5f * jelly(1), 1e-6);
  EXPECT_NE(value, 1.0f);
}

TEST_F(TweenTest, RelativeEndsAreOffsetsFromTheStart) {
  value = 5;
  Linear(-2, 1).SetRelative();
  h.RunFrames(8);
  EXPECT_EQ(value, 3);
}

TEST_F(TweenTest, SnappingRoundsEveryStep) {
  Linear(10, 1).SetSnapping();
  h.Step();  // 1.25
  EXPECT_EQ(value, 1);
  h.Step();  // 2.5
  EXPECT_EQ(value, 3);
}

TEST_F(TweenTest, FromShowsTheGivenValueAtOnceAndReturnsToThePresentOne) {
  value = 7;
  Linear(0, 1).From();
  EXPECT_EQ(value, 0);
  h.RunFrames(4);
  EXPECT_FLOAT_EQ(value, 3.5f);
  h.RunFrames(4);
  EXPECT_EQ(value, 7);

  value = 1;
  Linear(2, 1).From(0.f);
  EXPECT_EQ(value, 0);
  h.RunFrames(4);
  EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, FromWithAValueOfAnotherTypeIsRefusedAndLogged) {
  log::CaptureSink capture;
  value = 3;
  Linear(9, 1).From(1);  // an int for a float tween
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "From(value)"));
}

// --- Delay and start ---------------------------------------------------------------------------------------------

TEST_F(TweenTest, ADelayHoldsTheTweenAndTheStartValueIsReadWhenItEnds) {
  auto t = Linear(10, 1).SetDelay(0.5f).OnStart(Record("start"));
  h.RunFrames(3);  // 0.375 s
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(value, 0);
  value = 2;  // changed during the delay: the tween starts from here
  h.Step();   // 0.5 s: the delay ends exactly, nothing left over
  EXPECT_THAT(events, ElementsAre("start"));
  EXPECT_EQ(value, 2);
  h.Step();
  EXPECT_FLOAT_EQ(value, 2 + 8 * 0.125f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.125f);
}

TEST_F(TweenTest, TimeLeftOverFromTheDelayCountsTowardsTheTween) {
  Linear(10, 1).SetDelay(0.1f);
  h.Step();  // 0.025 s past the delay
  EXPECT_NEAR(value, 0.25f, 1e-5);
}

TEST_F(TweenTest, CallbacksComeInOrderAcrossLoops) {
  Linear(1, 0.25f)
      .SetLoops(2)
      .OnStart(Record("start"))
      .OnUpdate(Record("update"))
      .OnStepComplete(Record("step"))
      .OnComplete(Record("complete"))
      .OnKill(Record("kill"));
  h.RunFrames(5);
  EXPECT_THAT(events, ElementsAre("start", "update", "update", "step", "update", "update", "step", "complete", "kill"));
}

TEST_F(TweenTest, AZeroDurationTweenEndsInItsFirstFrame) {
  int completes = 0;
  Linear(4, 0).OnComplete([&] { ++completes; });
  EXPECT_EQ(value, 0);
  h.Step();
  EXPECT_EQ(value, 4);
  EXPECT_EQ(completes, 1);
}

// --- Loops -------------------------------------------------------------------------------------------------------

struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  std::vector<float> expected;  // value after each frame of 0.25 s, tween 0 → 1 over 0.5 s
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, FollowTheLoopType) {
  const auto& c = GetParam();
  int steps = 0, completes = 0;
  auto t = Linear(1, 0.5f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
  std::vector<float> seen;
  for (size_t i = 0; i < c.expected.size(); ++i) {
    h.Step(0.25);
    seen.push_back(value);
  }
  EXPECT_EQ(seen, c.expected);
  if (c.loops > 0) {
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
  } else {
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), steps);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, TweenLoops,
    ::testing::Values(LoopCase{"Restart", LoopType::Restart, 3, {0.5f, 0, 0.5f, 0, 0.5f, 1, 1}},
                      LoopCase{"YoyoEven", LoopType::Yoyo, 2, {0.5f, 1, 0.5f, 0, 0}},
                      LoopCase{"YoyoOdd", LoopType::Yoyo, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1, 1}},
                      LoopCase{"Incremental", LoopType::Incremental, 3, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3}},
                      LoopCase{"EndlessYoyo", LoopType::Yoyo, -1, {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0, 0.5f}},
                      LoopCase{"EndlessIncremental", LoopType::Incremental, -1, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, ALongFrameCrossingSeveralLoopsReportsEachOne) {
  int steps = 0;
  Linear(1, 0.25f).SetLoops(-1, LoopType::Incremental).OnStepComplete([&] { ++steps; });
  h.Step(1.125);
  EXPECT_EQ(steps, 4);
  EXPECT_FLOAT_EQ(value, 4.5f);
}

TEST_F(TweenTest, AnEndlessTweenKeepsItsPaceAfterManyLoops) {
  Linear(360, 5).SetLoops(-1, LoopType::Incremental);
  h.RunSeconds(500);  // a hundred loops
  EXPECT_NEAR(value, 360 * 100, 1e-2);
  h.Step(1.25);
  EXPECT_NEAR(value, 360 * 100 + 90, 1e-2);
}

// --- Time scale --------------------------------------------------------------------------------------------------

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  float scaledValue = 0;
  To([&] { return scaledValue; }, [&](float v) { scaledValue = v; }, 1.f, 1).SetEase(Ease::Linear);
  auto unscaled = Linear(1, 1).SetUpdate(true);
  bool called = false;
  DelayedCall(
      0.5f, [&] { called = true; }, true);
  Time::SetTimeScale(0);
  h.RunFrames(4);
  EXPECT_EQ(scaledValue, 0);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_TRUE(called);
  Time::SetTimeScale(0.5f);
  h.RunFrames(4);
  EXPECT_FLOAT_EQ(scaledValue, 0.25f);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(unscaled.IsActive());
}

TEST_F(TweenTest, ADelayedCallWaitsGameTime) {
  bool called = false;
  DelayedCall(0.5f, [&] { called = true; });
  h.RunFrames(3);
  EXPECT_FALSE(called);
  h.Step();
  EXPECT_TRUE(called);
}

// --- Kill, complete, pause ---------------------------------------------------------------------------------------

TEST_F(TweenTest, KillStopsWhereItIsAndFiresOnlyOnKill) {
  auto t = Linear(8, 1).OnComplete(Record("complete")).OnKill(Record("kill"));
  h.RunFrames(2);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  h.RunFrames(8);
  EXPECT_EQ(value, 2);
  EXPECT_THAT(events, ElementsAre("kill"));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndFiresOnCompleteFirst) {
  auto t = Linear(8, 1)
               .SetLoops(2, LoopType::Yoyo)
               .OnStepComplete(Record("step"))
               .OnComplete(Record("complete"))
               .OnKill(Record("kill"));
  h.RunFrames(2);
  t.Kill(true);
  EXPECT_EQ(value, 0);  // the end of a two-loop yoyo is its start
  EXPECT_THAT(events, ElementsAre("step", "step", "complete", "kill"));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CompleteBeforeTheDelayEndsStillReadsTheStartAndEnds) {
  value = 3;
  auto t = Linear(8, 1).SetDelay(5).OnStart(Record("start")).OnComplete(Record("complete"));
  t.Complete();
  EXPECT_EQ(value, 8);
  EXPECT_THAT(events, ElementsAre("start", "complete"));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItAtTheEndOfThePresentLoop) {
  auto t = Linear(90, 1).SetLoops(-1, LoopType::Incremental).OnComplete(Record("complete"));
  h.RunFrames(12);  // 1.5 s: half-way through the second loop
  t.Complete();
  EXPECT_EQ(value, 180);
  EXPECT_THAT(events, ElementsAre("complete"));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PauseHoldsTheTweenAndPlayResumesIt) {
  auto t = Linear(8, 1);
  h.RunFrames(2);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  h.RunFrames(4);
  EXPECT_EQ(value, 2);
  t.Play();
  h.RunFrames(2);
  EXPECT_EQ(value, 4);
}

TEST_F(TweenTest, WithoutAutoKillAFinishedTweenStaysAndCanRestart) {
  int completes = 0;
  auto t = Linear(8, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
  h.RunFrames(4);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Restart();
  EXPECT_EQ(value, 0);
  h.RunFrames(2);
  EXPECT_EQ(value, 4);
  h.RunFrames(2);
  EXPECT_EQ(completes, 2);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByTargetAndByIdTouchOnlyTheirOwnTweens) {
  Node* a = CreateNode("a");
  Node* b = CreateNode("b");
  auto ta1 = LocalMoveX(a, 10, 1);
  auto ta2 = Scale(a, 2.f, 1);
  auto tb = LocalMoveX(b, 10, 1);
  auto named = Linear(1, 1).SetId("IdleShake");
  auto numbered = Linear(1, 1).SetId(7);
  h.Step();
  EXPECT_EQ(Kill(a), 2);
  EXPECT_FALSE(ta1.IsActive());
  EXPECT_FALSE(ta2.IsActive());
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(KillById("IdleShake"), 1);
  EXPECT_FALSE(named.IsActive());
  EXPECT_TRUE(numbered.IsActive());
  EXPECT_EQ(KillById("nothing"), 0);
  EXPECT_EQ(KillById(7), 1);
  EXPECT_FALSE(numbered.IsActive());
  EXPECT_TRUE(IsTweening(b));
  EXPECT_FALSE(IsTweening(a));
  EXPECT_EQ(ActiveCount(), 1);
}

TEST_F(TweenTest, CompleteByTargetFinishesItsTweensAtTheirEnds) {
  Node* n = CreateNode("gold");
  n->transform.localScale = Vec3::One();
  auto punchTarget = Scale(n, 1.5f, 1).OnComplete(Record("complete"));
  auto other = Linear(1, 1);
  h.Step();
  EXPECT_EQ(Complete(n), 1);
  EXPECT_EQ(n->transform.localScale, (Vec3{1.5f, 1.5f, 1.5f}));
  EXPECT_THAT(events, ElementsAre("complete"));
  EXPECT_FALSE(punchTarget.IsActive());
  EXPECT_TRUE(other.IsActive());
}

TEST_F(TweenTest, KillAllWithCompleteEndsEveryTween) {
  float other = 0;
  Linear(4, 1);
  To([&] { return other; }, [&](float v) { other = v; }, 2.f, 3);
  h.Step();
  EXPECT_EQ(KillAll(true), 2);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(other, 2);
  EXPECT_EQ(ActiveCount(), 0);
}

// --- Destroyed targets and dead handles ----------------------------------------------------------------------------

TEST_F(TweenTest, ATweenWhoseNodeWasDestroyedEndsSilently) {
  Node* n = CreateNode("icon");
  auto t =
      LocalMoveY(n, 70, 1).OnUpdate(Record("update")).OnComplete(Record("complete")).OnKill(Record("kill")).SetLoops(3);
  h.Step();
  events.clear();
  Destroy(n);
  h.Step();  // destroyed at the end of this frame; the tween still ran in it
  EXPECT_FALSE(t.IsActive());
  events.clear();
  h.RunFrames(40);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(t.Target(), nullptr);
  EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(TweenTest, AHandleToAFinishedTweenIsAHarmlessNoOp) {
  auto t = Linear(1, 0.25f);
  h.RunFrames(2);
  ASSERT_FALSE(t.IsActive());
  t.Kill(true);
  t.Complete();
  t.Pause();
  t.Play();
  t.Restart();
  t.SetEase(Ease::InBack).SetLoops(3).OnComplete(Record("late"));
  h.RunFrames(4);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(value, 1);
  EXPECT_EQ(t.Duration(), 0);
  Tween empty;
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
}

TEST(TweenEngines, TweensDoNotOutliveTheirEngine) {
  float value = 0;
  Tween held;
  {
    testing_support::EngineHarness first(0.125);
    held = To([&] { return value; }, [&](float v) { value = v; }, 10.f, 1).SetEase(Ease::Linear);
    first.Step();
    EXPECT_TRUE(held.IsActive());
  }
  EXPECT_FALSE(held.IsActive());
  held.Kill(true);  // no engine, no tween: nothing happens
  testing_support::EngineHarness second(0.125);
  EXPECT_EQ(ActiveCount(), 0);
  const float before = value;
  second.RunFrames(8);
  EXPECT_EQ(value, before);
  To([&] { return value; }, [&](float v) { value = v; }, 0.f, 1).SetEase(Ease::Linear);
  second.RunFrames(8);
  EXPECT_EQ(value, 0);
}

TEST(TweenEngines, WithoutAnEngineATweenIsRefusedWithAnError) {
  log::CaptureSink capture;
  float value = 0;
  auto t = To([&] { return value; }, [&](float v) { value = v; }, 1.f, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(capture.Contains(log::Level::Error, "no Engine"));
}

// --- Callbacks that change tweens ----------------------------------------------------------------------------------

TEST_F(TweenTest, ATweenMayKillItselfFromItsOwnUpdate) {
  Tween t;
  t = Linear(8, 1).OnUpdate([&] {
    if (value >= 2) t.Kill();
  });
  t.OnComplete(Record("complete")).OnKill(Record("kill"));
  h.RunFrames(8);
  EXPECT_EQ(value, 2);
  EXPECT_THAT(events, ElementsAre("kill"));
}

TEST_F(TweenTest, CompletingItselfFromItsOwnUpdateIsDoneOnceTheUpdateReturns) {
  Tween t;
  t = Linear(8, 1).OnUpdate([&] {
    events.push_back("update");
    t.Complete();
  });
  t.OnComplete(Record("complete"));
  h.Step();
  EXPECT_EQ(value, 8);
  EXPECT_THAT(events, ElementsAre("update", "update", "complete"));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ATweenStartedFromOnCompleteRunsFromTheNextFrame) {
  Linear(1, 0.25f).OnComplete([&] { Linear(0, 0.25f); });
  h.RunFrames(2);
  EXPECT_EQ(value, 1);
  h.Step();
  EXPECT_EQ(value, 0.5f);
  h.Step();
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenCarriesOn) {
  log::CaptureSink capture;
  int updates = 0;
  Linear(1, 0.5f).OnUpdate([&] {
    ++updates;
    throw std::runtime_error("boom");
  });
  h.RunFrames(4);
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "boom"));
}

TEST_F(TweenTest, AThrowingSetterKillsOnlyItsOwnTween) {
  log::CaptureSink capture;
  auto bad =
      To([] { return 0.f; }, [](float) { throw std::runtime_error("no such view"); }, 1.f, 1).OnKill(Record("kill"));
  auto good = Linear(1, 1);
  h.RunFrames(8);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "no such view"));
}

TEST_F(TweenTest, KillingOtherTweensFromACallbackInTheSameFrameIsSafe) {
  float other = 0;
  auto victim = To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1).SetEase(Ease::Linear);
  Linear(1, 1).OnUpdate([&] {
    KillAll();
    Linear(5, 0.125f);
  });
  h.Step();
  EXPECT_FALSE(victim.IsActive());
  h.Step();
  EXPECT_EQ(value, 5);
  EXPECT_EQ(ActiveCount(), 0);
}

}  // namespace
}  // namespace engine::tween
