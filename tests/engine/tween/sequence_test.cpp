#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "tween_fixture.hpp"

namespace engine::tween {
namespace {

using ::testing::ElementsAre;

class SequenceTest : public TweenTest {
 protected:
  float other = 0;

  // Records "<name>+@frame" when it starts and "<name>-@frame" when it completes.
  Tween Watched(const std::string& name, float& target, float end, float duration) {
    return To([&target] { return target; }, [&target](float v) { target = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart(Mark(name + "+"))
        .OnComplete(Mark(name + "-"));
  }
  Callback Mark(std::string name) {
    return [this, name] { events.push_back(name + "@" + std::to_string(Time::FrameCount())); };
  }
};

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
  float a = 0, b = 0, c = 0, d = 0;
  auto seq = NewSequence();
  seq.Append(Watched("A", a, 1, 1))
      .Join(Watched("B", b, 1, 0.5f))
      .Append(Watched("C", c, 1, 1))
      .Insert(0.25f, Watched("D", d, 1, 0.5f))
      .OnStart(Mark("S+"))
      .OnComplete(Mark("S-"));
  EXPECT_FLOAT_EQ(seq.Duration(), 2);
  EXPECT_EQ(ActiveCount(), 1);  // nested tweens are the sequence's, not the manager's
  h.RunFrames(20);
  EXPECT_THAT(events, ElementsAre("S+@1", "A+@1", "B+@1", "D+@2", "B-@4", "D-@6", "A-@8", "C+@8", "C-@16", "S-@16"));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenTheTimelineReachesThem) {
  auto seq = NewSequence();
  seq.Append(Linear(10, 0.5f)).Append(Linear(4, 0.5f));
  h.RunFrames(4);
  EXPECT_EQ(value, 10);
  h.RunFrames(2);
  EXPECT_EQ(value, 7);  // the second move starts from 10, where the first one ended
  h.RunFrames(2);
  EXPECT_EQ(value, 4);
}

TEST_F(SequenceTest, JoinAfterInsertJoinsTheInsertedTween) {
  float a = 0, b = 0, c = 0;
  auto seq = NewSequence();
  seq.Append(Watched("A", a, 1, 1)).Insert(0.25f, Watched("B", b, 1, 0.25f)).Join(Watched("C", c, 1, 0.5f));
  h.RunFrames(8);
  EXPECT_THAT(events, ElementsAre("A+@1", "B+@2", "C+@2", "B-@4", "C-@6", "A-@8"));
}

TEST_F(SequenceTest, IntervalsAndCallbacksFireAtTheirTimesInOrder) {
  float a = 0;
  auto seq = NewSequence();
  seq.AppendCallback(Mark("first"))
      .Append(Watched("A", a, 1, 0.5f))
      .AppendInterval(0.25f)
      .AppendCallback(Mark("last"))
      .InsertCallback(0.25f, Mark("inserted"))
      .PrependInterval(0.5f)
      .PrependCallback(Mark("prepended"))
      .OnComplete(Mark("S-"));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  h.RunFrames(12);
  EXPECT_THAT(events, ElementsAre("prepended@1", "first@4", "A+@4", "inserted@6", "A-@8", "last@10", "S-@10"));
}

TEST_F(SequenceTest, ASequenceOfOnlyCallbacksEndsInItsFirstFrame) {
  auto seq = NewSequence();
  seq.AppendCallback(Mark("a")).AppendCallback(Mark("b")).OnComplete(Mark("S-"));
  h.Step();
  EXPECT_THAT(events, ElementsAre("a@1", "b@1", "S-@1"));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ANestedTweensDelayBecomesPartOfItsPlace) {
  float a = 0;
  auto seq = NewSequence();
  seq.Append(Watched("A", a, 1, 0.5f).SetDelay(0.25f)).AppendCallback(Mark("after"));
  EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);
  h.RunFrames(8);
  EXPECT_THAT(events, ElementsAre("A+@2", "A-@6", "after@6"));
}

TEST_F(SequenceTest, RestartLoopsReplayTheNestedTweensAndCallbacks) {
  int completes = 0, calls = 0;
  auto seq = NewSequence();
  seq.Append(Linear(1, 0.5f).OnComplete([&] { ++completes; })).AppendCallback([&] { ++calls; }).SetLoops(2);
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    h.Step(0.25);
    seen.push_back(value);
  }
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0, 0.5f, 1, 1}));
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  auto seq = NewSequence();
  seq.Append(Linear(1, 0.5f))
      .Append(To([this] { return other; }, [this](float v) { other = v; }, 1.f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  std::vector<float> seenValue, seenOther;
  for (int i = 0; i < 9; ++i) {
    h.Step(0.25);
    seenValue.push_back(value);
    seenOther.push_back(other);
  }
  EXPECT_EQ(seenValue, (std::vector<float>{0.5f, 1, 1, 1, 1, 1, 0.5f, 0, 0}));
  EXPECT_EQ(seenOther, (std::vector<float>{0, 0, 0.5f, 1, 0.5f, 0, 0, 0, 0}));
}

TEST_F(SequenceTest, AnEndlessSequenceKeepsLoopingAndStopsWhenKilledById) {
  int calls = 0;
  auto seq = NewSequence();
  seq.Append(Linear(1, 0.25f)).AppendCallback([&] { ++calls; }).SetLoops(-1).SetId("spin");
  h.RunFrames(40);  // 5 s: 20 loops
  EXPECT_EQ(calls, 20);
  EXPECT_TRUE(seq.IsPlaying());
  EXPECT_EQ(KillById("spin"), 1);
  h.RunFrames(8);
  EXPECT_EQ(calls, 20);
}

TEST_F(SequenceTest, KillWithCompleteRunsTheRestOfTheTimelineInOrder) {
  float a = 0, b = 0;
  auto seq = NewSequence();
  seq.Append(Watched("A", a, 1, 0.5f))
      .AppendCallback(Mark("cb"))
      .Append(Watched("B", b, 2, 0.5f))
      .OnComplete(Mark("S-"))
      .OnKill(Mark("Skill"));
  h.Step();
  events.clear();
  seq.Kill(true);
  EXPECT_THAT(events, ElementsAre("A-@1", "cb@1", "B+@1", "B-@1", "S-@1", "Skill@1"));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillWithoutCompleteLeavesNestedValuesWhereTheyAre) {
  auto seq = NewSequence();
  seq.Append(Linear(8, 1)).AppendCallback(Mark("cb"));
  h.RunFrames(2);
  seq.Kill();
  h.RunFrames(10);
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, SequencesNest) {
  float a = 0, b = 0;
  auto inner = NewSequence();
  inner.Append(Watched("A", a, 1, 0.5f)).AppendCallback(Mark("inner"));
  auto outer = NewSequence();
  outer.Append(Watched("B", b, 1, 0.5f)).Append(inner).AppendCallback(Mark("outer"));
  EXPECT_EQ(ActiveCount(), 1);
  EXPECT_FLOAT_EQ(outer.Duration(), 1);
  h.RunFrames(10);
  EXPECT_THAT(events, ElementsAre("B+@1", "B-@4", "A+@4", "A-@8", "inner@8", "outer@8"));
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, ASequenceCannotChangeOnceStartedNorTakeATweenTwice) {
  log::CaptureSink capture;
  auto seq = NewSequence();
  auto t = Linear(1, 0.5f);
  seq.Append(t);
  auto other = NewSequence();
  other.Append(t);      // already in a sequence
  other.Append(other);  // itself
  auto running = Linear(1, 1);
  h.Step();
  seq.Append(Linear(2, 1));  // the sequence has started
  auto late = NewSequence();
  late.Append(running);  // the tween has started
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  EXPECT_FLOAT_EQ(late.Duration(), 0);
  EXPECT_EQ(capture.Count(log::Level::Warning, "ignored"), 4);
  // A nested tween takes no orders of its own.
  t.Kill();
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  h.RunFrames(4);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, AnEndlessTweenInASequencePlaysOneLoop) {
  log::CaptureSink capture;
  auto seq = NewSequence();
  seq.Append(Linear(1, 0.5f).SetLoops(-1));
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "endless"));
}

TEST_F(SequenceTest, KillByTargetStopsOnlyThatTargetsTweenInsideASequence) {
  Node* n = CreateNode("icon");
  auto seq = NewSequence();
  seq.Append(LocalMoveX(n, 8, 1).SetEase(Ease::Linear)).Join(Linear(1, 1)).OnComplete(Mark("S-"));
  h.RunFrames(2);
  EXPECT_TRUE(IsTweening(n));
  EXPECT_EQ(Kill(n), 1);
  EXPECT_FALSE(IsTweening(n));
  h.RunFrames(6);
  EXPECT_EQ(n->transform.localPosition.x, 2);
  EXPECT_EQ(value, 1);
  EXPECT_THAT(events, ElementsAre("S-@8"));
}

TEST_F(SequenceTest, ANestedTweenOfADestroyedNodeEndsSilentlyAndTheSequencePlaysOn) {
  Node* n = CreateNode("icon");
  auto seq = NewSequence();
  seq.Append(LocalMoveY(n, 8, 0.5f).OnComplete(Mark("move-")).OnUpdate(Mark("move")))
      .Append(Linear(1, 0.5f))
      .AppendCallback(Mark("cb"));
  h.Step();
  events.clear();
  h.Engine().DestroyImmediate(n);
  h.RunFrames(8);
  EXPECT_THAT(events, ElementsAre("cb@8"));
  EXPECT_EQ(value, 1);
}

TEST_F(SequenceTest, ASequenceWithATargetEndsSilentlyWithIt) {
  Node* n = CreateNode("panel");
  auto seq = NewSequence();
  seq.Append(Linear(1, 1)).AppendCallback(Mark("cb")).SetTarget(n).OnKill(Mark("kill"));
  h.Step();
  h.Engine().DestroyImmediate(n);
  h.RunFrames(10);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AnUnscaledSequenceWithADelayRunsAtTimeScaleZero) {
  auto seq = NewSequence();
  seq.Append(Linear(1, 0.5f)).AppendCallback(Mark("cb")).SetDelay(0.25f).SetUpdate(true);
  Time::SetTimeScale(0);
  h.RunFrames(6);
  EXPECT_THAT(events, ElementsAre("cb@6"));
  EXPECT_EQ(value, 1);
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
  auto seq = NewSequence();
  seq.AppendCallback([&] { seq.Kill(); }).Append(Linear(1, 0.5f)).OnKill(Mark("kill"));
  h.RunFrames(4);
  EXPECT_THAT(events, ElementsAre("kill@1"));
  EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace engine::tween
