// Destroying the Engine with work outstanding: frames go, nothing resumes, nothing crashes later.
#include <gtest/gtest.h>

#include "async_fixtures.hpp"
#include "engine/async/async.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using async_test::Counted;
using async_test::Host;
using testing_support::EngineHarness;

namespace {

class TeardownTest : public async_test::AsyncTest {};

Task<void> Hold(Task<void> wait, bool& resumed) {
  Counted c;
  co_await std::move(wait);
  resumed = true;
}

Task<void> HoldValue(TaskCompletionSource<int> source, bool& resumed) {
  Counted c;
  co_await source.Task();
  resumed = true;
}

}  // namespace

TEST_F(TeardownTest, PendingWaitsAreDroppedAndOwnedFramesDestroyedWithTheEngine) {
  bool resumed = false;
  TaskCompletionSource<int> source;
  Task<void> held;  // outlives the engine
  {
    EngineHarness h;
    Spawn(Hold(WaitSeconds(10), resumed));
    Spawn(Hold(WaitRealSeconds(10), resumed));
    Host* host = CreateNode("Owner")->AddComponent<Host>();
    StartRoutine(host, Hold(WaitUntil([] { return false; }), resumed));
    StartRoutine(host, HoldValue(source, resumed));
    held = Hold(WaitEndOfFrame(), resumed);
    Task<std::size_t> race = WhenAny(WaitSeconds(3), NextFrame());  // destroyed before the engine
    EXPECT_EQ(Counted::alive, 5);
  }
  EXPECT_EQ(Counted::alive, 1);  // only the frame the test still holds
  source.SetResult(1);           // its routine is gone: nothing to resume
  EXPECT_FALSE(resumed);
  {
    EngineHarness next;
    next.RunFrames(3);
    EXPECT_FALSE(held.Done());  // a new engine does not pick up the old one's waits
  }
  held = {};
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_FALSE(resumed);
}

TEST_F(TeardownTest, EachEngineGetsAFreshScheduler) {
  for (int i = 0; i < 3; ++i) {
    EngineHarness h;
    bool resumed = false;
    Task<void> t = Hold(NextFrame(), resumed);
    h.Step();
    EXPECT_TRUE(resumed) << "engine " << i;
  }
}
