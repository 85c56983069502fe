#include "engine/async/routine.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "async_fixtures.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/async/waits.hpp"
#include "engine/async/when.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using async_test::Counted;
using async_test::Host;
using testing_support::EngineHarness;

namespace {

class RoutineTest : public async_test::AsyncTest {};

Task<void> CountFrames(int& n) {
  Counted c;
  for (;;) {
    co_await NextFrame();
    ++n;
  }
}

Task<void> AfterSeconds(double seconds, bool& resumed, std::function<void()> then = {}) {
  Counted c;
  co_await WaitSeconds(seconds);
  resumed = true;
  if (then) then();
}

Task<void> AfterCompletion(TaskCompletionSource<int> source, bool& resumed) {
  Counted c;
  co_await source.Task();
  resumed = true;
}

Task<void> Nested(double seconds, int& steps) {
  co_await WaitSeconds(seconds);
  ++steps;
}
Task<void> Outer(int& steps) {
  Counted c;
  co_await Nested(1, steps);
  ++steps;
  co_await WhenAny(Nested(1, steps), WaitSeconds(5));
  ++steps;
}

Task<void> StopsItself(RoutineHandle& self, std::vector<std::string>& steps) {
  Counted c;
  co_await NextFrame();
  steps.push_back("before stop");
  self.Stop();
  steps.push_back("runs on to its next suspension");
  co_await NextFrame();
  steps.push_back("never");
}

struct Rig {
  EngineHarness h{0.1};
  Node* node = CreateNode("Panel");
  Node* child = node->AddChild("Timer");
  Host* host = child->AddComponent<Host>();
};

}  // namespace

TEST_F(RoutineTest, RoutineEndsWhenItsOwnerStopsRunning) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> stop;
  };
  const Case cases[] = {
      {"node deactivated", [](Rig& s) { s.child->SetActive(false); }},
      {"parent deactivated", [](Rig& s) { s.node->SetActive(false); }},
      {"component disabled", [](Rig& s) { s.host->SetEnabled(false); }},
      {"node destroyed (deferred)", [](Rig& s) { Destroy(s.child); }},
      {"component destroyed (deferred)", [](Rig& s) { Destroy(s.host); }},
      {"node destroyed at once", [](Rig& s) { s.h.Engine().DestroyImmediate(s.child); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig s;
    int frames = 0;
    RoutineHandle r = StartRoutine(s.host, CountFrames(frames));
    s.h.RunFrames(3);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(r.Running());
    Weak<Node> child = s.child;
    Weak<Host> host = s.host;
    c.stop(s);
    s.h.RunFrames(3);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(r.Running());
    EXPECT_EQ(Counted::alive, 0);
    if (host) {
      // Coming back does not bring the routine back.
      child->SetActive(true);
      s.node->SetActive(true);
      host->SetEnabled(true);
      s.h.RunFrames(2);
      EXPECT_EQ(frames, 3);
    }
  }
}

TEST_F(RoutineTest, DisabledOwnersRoutineNeverResumesEvenWithinTheSameFrame) {
  Rig s;
  // A completion set right after the disable, before any frame ran.
  TaskCompletionSource<int> source;
  bool completed = false;
  RoutineHandle waiting = StartRoutine(s.host, AfterCompletion(source, completed));
  s.host->SetEnabled(false);
  source.SetResult(1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(waiting.Running());
  EXPECT_EQ(Counted::alive, 0);  // stopped at the wake-up, frame destroyed there

  // Two waits due in the same pass: the first to resume disables the owner of the second.
  s.host->SetEnabled(true);
  Node* otherNode = CreateNode("Other");
  Host* other = otherNode->AddComponent<Host>();
  bool first = false, second = false;
  StartRoutine(other, AfterSeconds(1, first, [&] { s.child->SetActive(false); }));
  RoutineHandle victim = StartRoutine(s.host, AfterSeconds(1, second));
  s.h.RunSeconds(1);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(victim.Running());
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, OwnerDisabledAndEnabledAgainBetweenWakeUpsStillStopsTheRoutine) {
  Rig s;
  bool resumed = false;
  RoutineHandle r = StartRoutine(s.host, AfterSeconds(1, resumed));
  s.h.Step();
  s.host->SetEnabled(false);
  s.host->SetEnabled(true);  // back before the wait is due and before any sweep
  s.h.RunSeconds(2);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(r.Running());
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, RoutineWaitingForeverIsFreedInTheFrameAfterItsOwnerStopped) {
  Rig s;
  TaskCompletionSource<int> never;
  bool completed = false;
  RoutineHandle r = StartRoutine(s.host, AfterCompletion(never, completed));
  s.h.Step();
  EXPECT_EQ(Counted::alive, 1);
  s.node->SetActive(false);
  s.h.Step();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_FALSE(r.Running());
}

TEST_F(RoutineTest, DisabledOwnersRoutineIgnoresACompletionFromAnotherThread) {
  Rig s;
  TaskCompletionSource<int> source;
  bool completed = false;
  RoutineHandle r = StartRoutine(s.host, AfterCompletion(source, completed));
  std::thread([source]() mutable { source.SetResult(3); }).join();  // posted, runs at the next frame start
  s.child->SetActive(false);
  s.h.Step();
  EXPECT_FALSE(completed);
  EXPECT_FALSE(r.Running());
}

TEST_F(RoutineTest, OwnerCheckCoversWaitsNestedInsideTheRoutine) {
  Rig s;
  int steps = 0;
  RoutineHandle r = StartRoutine(s.host, Outer(steps));
  s.h.RunSeconds(1);
  EXPECT_EQ(steps, 2);  // the nested wait and the step after it
  s.host->SetEnabled(false);
  s.h.RunSeconds(6);
  EXPECT_EQ(steps, 2);  // the wait inside WhenAny, inside the routine, did not go on
  EXPECT_FALSE(r.Running());

  // Undisturbed, the same routine runs to its end and lets go of its frame.
  s.host->SetEnabled(true);
  steps = 0;
  RoutineHandle again = StartRoutine(s.host, Outer(steps));
  s.h.RunSeconds(2);
  EXPECT_EQ(steps, 4);
  EXPECT_FALSE(again.Running());
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, StopRoutineAndStopAllRoutines) {
  Rig s;
  Host* other = s.node->AddComponent<Host>();
  int a = 0, b = 0, c = 0;
  RoutineHandle ra = StartRoutine(s.host, CountFrames(a));
  RoutineHandle rb = StartRoutine(s.host, CountFrames(b));
  RoutineHandle rc = StartRoutine(other, CountFrames(c));
  s.h.Step();
  StopRoutine(ra);
  EXPECT_FALSE(ra.Running());
  EXPECT_EQ(Counted::alive, 2);
  s.h.Step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  StopAllRoutines(s.host);
  s.h.Step();
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_TRUE(rc.Running());
  StopRoutine(ra);  // stopping again, or an empty handle, does nothing
  StopRoutine(RoutineHandle{});
  rc.Stop();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, RoutineThatStopsItselfRunsOnToItsNextSuspensionOnly) {
  Rig s;
  std::vector<std::string> steps;
  RoutineHandle self;
  self = StartRoutine(s.host, StopsItself(self, steps));
  s.h.RunFrames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"before stop", "runs on to its next suspension"}));
  EXPECT_FALSE(self.Running());
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, RoutineThatDisablesItsOwnerIsDestroyedAtItsNextSuspension) {
  Rig s;
  int after = 0;
  auto body = [&s, &after]() -> Task<void> {
    Counted c;
    co_await NextFrame();
    s.child->SetActive(false);
    ++after;  // still runs: the routine is between two suspensions
    co_await NextFrame();
    ++after;
  };
  RoutineHandle r = StartRoutine(s.host, body);
  s.h.Step();
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(r.Running());
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, LambdaRoutineKeepsItsCapturesAliveAndItsFailureIsLogged) {
  Rig s;
  log::CaptureSink capture;
  auto payload = std::make_shared<std::string>("gold");
  std::weak_ptr<std::string> watch = payload;
  std::string seen;
  RoutineHandle r = StartRoutine(s.host, [payload = std::move(payload), &seen]() -> Task<void> {
    co_await NextFrame();
    seen = *payload;
    throw std::runtime_error("no more gold");
  });
  EXPECT_FALSE(watch.expired());
  s.h.Step();
  EXPECT_EQ(seen, "gold");
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(r.Running());
  EXPECT_TRUE(capture.Contains(log::Level::Error, "no more gold"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "'Timer'"));
}

TEST_F(RoutineTest, RoutineIsNotStartedOnAnInactiveOwner) {
  Rig s;
  log::CaptureSink capture;
  s.node->SetActive(false);
  bool called = false;
  RoutineHandle r = StartRoutine(s.host, [&called]() -> Task<void> {
    called = true;
    co_return;
  });
  EXPECT_FALSE(called);
  EXPECT_FALSE(r.Running());
  int frames = 0;
  RoutineHandle t = StartRoutine(s.host, CountFrames(frames));  // an already started task is destroyed
  EXPECT_FALSE(t.Running());
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "'Timer'"));
}

TEST_F(RoutineTest, RoutineThatEndsWithoutSuspendingIsDoneAtOnce) {
  Rig s;
  int runs = 0;
  RoutineHandle r = StartRoutine(s.host, [&runs]() -> Task<void> {
    ++runs;
    co_return;
  });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(r.Running());
}

TEST_F(RoutineTest, OwnerDisabledWhileTheRoutineStartsStopsIt) {
  Rig s;
  int frames = 0;
  auto body = [&]() -> Task<void> {
    s.host->SetEnabled(false);
    co_await CountFrames(frames);
  };
  RoutineHandle r = StartRoutine(s.host, body);
  EXPECT_FALSE(r.Running());
  EXPECT_EQ(Counted::alive, 0);
  s.h.RunFrames(2);
  EXPECT_EQ(frames, 0);
}
