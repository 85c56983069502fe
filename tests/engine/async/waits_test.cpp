#include "engine/async/waits.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "async_fixtures.hpp"
#include "engine/core/node.hpp"
#include "engine/time/time.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using async_test::Counted;
using testing_support::EngineHarness;

namespace {

class WaitsTest : public async_test::AsyncTest {};

// Records the game time and frame at which the wait ended.
Task<void> TimedWait(double seconds, double& endedAt, std::int64_t& endedFrame) {
  co_await WaitSeconds(seconds);
  endedAt = Time::TimeSeconds();
  endedFrame = Time::FrameCount();
}

Task<void> Note(Task<void> wait, std::vector<std::string>& out, std::string what) {
  co_await std::move(wait);
  out.push_back(std::move(what));
}

// Appends to a shared list from its hooks, to show where in a frame a coroutine resumes.
class StageRecorder : public Component {
 public:
  std::vector<std::string>* out = nullptr;

 protected:
  void Update() override { out->push_back("Update"); }
  void LateUpdate() override { out->push_back("LateUpdate"); }
};

}  // namespace

TEST_F(WaitsTest, GameTimeWaitResumesInTheFirstFrameWhoseTimeHasPassedIt) {
  struct Case {
    double dt;
    float timeScale;
    std::int64_t frame;  // the first frame at which game time >= 0.2
  };
  const Case cases[] = {
      {1.0 / 60, 1.f, 12},  // 12 × 1/60 is 0.2 up to rounding, which must not cost a frame
      {0.05, 1.f, 4},      {0.03, 1.f, 7}, {0.07, 1.f, 3}, {1.0 / 60, 0.5f, 24}, {1.0 / 60, 2.f, 6}, {0.05, 0.25f, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.timeScale);
    EngineHarness h(c.dt);
    Time::SetTimeScale(c.timeScale);
    double endedAt = -1;
    std::int64_t endedFrame = -1;
    Task<void> t = TimedWait(0.2, endedAt, endedFrame);
    h.RunFrames(static_cast<int>(c.frame) - 1);
    EXPECT_FALSE(t.Done()) << "resumed early, at game time " << endedAt;
    h.Step();
    ASSERT_TRUE(t.Done());
    EXPECT_EQ(endedFrame, c.frame);
    EXPECT_GE(endedAt, 0.2 - 1e-9);
  }
}

TEST_F(WaitsTest, GameTimeWaitCountsFromTheFrameItWasMadeIn) {
  EngineHarness h(0.1);
  h.RunFrames(10);  // game time 1.0
  double endedAt = -1;
  std::int64_t endedFrame = -1;
  Task<void> t = TimedWait(0.5, endedAt, endedFrame);
  h.RunFrames(4);
  EXPECT_FALSE(t.Done());
  h.Step();
  ASSERT_TRUE(t.Done());
  EXPECT_NEAR(endedAt, 1.5, 1e-9);
}

TEST_F(WaitsTest, GameTimeStandsStillAtTimeScaleZeroButRealTimeWaitsGoOn) {
  EngineHarness h(0.1);
  Time::SetTimeScale(0);
  Task<void> game = WaitSeconds(0.5);
  Task<void> real = WaitRealSeconds(0.5);
  h.RunFrames(4);
  EXPECT_FALSE(real.Done());
  h.Step();
  EXPECT_TRUE(real.Done());
  h.RunFrames(20);
  EXPECT_FALSE(game.Done());
  Time::SetTimeScale(1);
  h.RunFrames(5);
  EXPECT_TRUE(game.Done());
}

TEST_F(WaitsTest, RealTimeWaitFollowsTheClockNotTheFrames) {
  // A stalled frame with a capped delta: game time lags, real time since start-up does not.
  EngineHarness h(0.1);
  Time::SetMaximumDeltaTime(0.1);
  Task<void> real = WaitRealSeconds(1.0);
  Task<void> game = WaitSeconds(1.0);
  h.Step(2.0);
  EXPECT_TRUE(real.Done());
  EXPECT_FALSE(game.Done());
}

TEST_F(WaitsTest, NextFrameResumesOncePerFrame) {
  EngineHarness h;
  std::vector<std::int64_t> frames;
  auto body = [&frames]() -> Task<void> {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame();
      frames.push_back(Time::FrameCount());
    }
  };
  Task<void> t = body();
  h.RunFrames(3);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_TRUE(t.Done());
}

TEST_F(WaitsTest, WaitUntilChecksEachFrameAndCompletesAtOnceWhenAlreadyTrue) {
  EngineHarness h;
  int calls = 0;
  bool open = false;
  Task<void> t = WaitUntil([&] {
    ++calls;
    return open;
  });
  EXPECT_EQ(calls, 1);
  h.RunFrames(3);
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(t.Done());
  open = true;
  h.Step();
  EXPECT_TRUE(t.Done());
  h.RunFrames(2);
  EXPECT_EQ(calls, 5);  // no checks after it completed

  Task<void> already = WaitUntil([] { return true; });
  EXPECT_TRUE(already.Done());
  bool busy = true;
  Task<void> whileBusy = WaitWhile([&] { return busy; });
  h.Step();
  EXPECT_FALSE(whileBusy.Done());
  busy = false;
  h.Step();
  EXPECT_TRUE(whileBusy.Done());
}

TEST_F(WaitsTest, ConditionThatThrowsFailsTheWaitWithItsException) {
  EngineHarness h;
  int n = 0;
  Task<void> t = WaitUntil([&]() -> bool {
    if (++n == 3) throw std::runtime_error("lost the tile map");
    return false;
  });
  h.RunFrames(2);
  ASSERT_TRUE(t.Failed());
  EXPECT_THROW(t.Result(), std::runtime_error);
}

TEST_F(WaitsTest, WaitsResumeInTheCoroutinesStageInTheOrderTheyWereMade) {
  EngineHarness h(0.1);
  std::vector<std::string> out;
  Node* node = CreateNode("recorder");
  node->AddComponent<StageRecorder>()->out = &out;
  Task<void> a = Note(WaitSeconds(0.1), out, "a");
  Task<void> b = Note(NextFrame(), out, "b");
  Task<void> c = Note(WaitUntil([] { return Time::FrameCount() >= 1; }), out, "c");
  Task<void> d = Note(WaitEndOfFrame(), out, "end of frame");
  h.Step();
  EXPECT_EQ(out, (std::vector<std::string>{"Update", "a", "b", "c", "LateUpdate", "end of frame"}));
}

TEST_F(WaitsTest, WaitMadeWhileWaitsResumeIsFirstLookedAtInTheNextFrame) {
  EngineHarness h;
  std::vector<std::int64_t> frames;
  auto body = [&frames]() -> Task<void> {
    co_await NextFrame();
    frames.push_back(Time::FrameCount());
    co_await WaitSeconds(0);  // made during the Coroutines stage: not in this frame
    frames.push_back(Time::FrameCount());
    co_await WaitEndOfFrame();
    frames.push_back(Time::FrameCount());
  };
  Task<void> t = body();
  h.RunFrames(2);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 2}));
  EXPECT_TRUE(t.Done());
}

TEST_F(WaitsTest, WaitWithoutAnEngineFailsClearly) {
  ASSERT_EQ(Engine::TryCurrent(), nullptr);
  Task<void> t = WaitSeconds(1);
  ASSERT_TRUE(t.Failed());
  EXPECT_THROW(t.Result(), std::logic_error);
}
