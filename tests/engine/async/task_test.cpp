#include "engine/async/task.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "async_fixtures.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/async/waits.hpp"
#include "engine/log/log.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using async_test::Counted;
using testing_support::EngineHarness;

namespace {

class TaskTest : public async_test::AsyncTest {};

Task<int> Immediate(int v) { co_return v; }

Task<int> Fails(std::string message) {
  throw std::runtime_error(message);
  co_return 0;
}

Task<int> PlusOne(Task<int> inner) { co_return co_await std::move(inner) + 1; }

Task<void> Steps(std::vector<std::string>& out, TaskCompletionSource<void>& gate) {
  Counted c;
  out.push_back("start");
  co_await gate.Task();
  out.push_back("end");
}

Task<std::string> CatchFrom(Task<int> inner) {
  try {
    co_await std::move(inner);
  } catch (const std::runtime_error& e) {
    co_return std::string("caught: ") + e.what();
  }
  co_return "nothing thrown";
}

Task<int> AwaitValue(TaskCompletionSource<int>& source) { co_return co_await source.Task(); }

Task<long long> SumOfImmediates(int n) {
  long long sum = 0;
  for (int i = 0; i < n; ++i) sum += co_await Immediate(i);
  co_return sum;
}

Task<int> AddOneTo(Task<int>& inner) { co_return co_await inner + 1; }

// An awaitable that is not the module's own: it resumes its coroutine directly, outside the resumption loop.
struct ManualGate {
  std::coroutine_handle<> waiting;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) noexcept { waiting = h; }
  void await_resume() const noexcept {}
};

Task<int> BehindGate(ManualGate& gate) {
  co_await gate;
  co_return 1;
}

Task<void> FrameThenFlag(bool& flag) {
  Counted c;
  co_await NextFrame();
  flag = true;
}

Task<void> FrameThenThrow(std::string message) {
  Counted c;
  co_await NextFrame();
  throw std::runtime_error(message);
}

}  // namespace

TEST_F(TaskTest, RunsEagerlyUpToItsFirstSuspensionAndOnWhenResumed) {
  std::vector<std::string> steps;
  TaskCompletionSource<void> gate;
  Task<void> t = Steps(steps, gate);
  EXPECT_EQ(steps, std::vector<std::string>{"start"});
  EXPECT_FALSE(t.Done());
  gate.SetResult();
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "end"}));
  EXPECT_TRUE(t.Done());
  EXPECT_FALSE(t.Failed());
}

TEST_F(TaskTest, ResultOfACompletedTaskAndMistakesAreReported) {
  Task<int> done = Immediate(7);
  ASSERT_TRUE(done.Done());
  EXPECT_EQ(done.Result(), 7);

  TaskCompletionSource<int> source;
  Task<int> pending = AwaitValue(source);
  EXPECT_THROW(pending.Result(), std::logic_error);  // read before completion
  Task<int> empty;
  EXPECT_FALSE(empty.Valid());
  EXPECT_THROW(empty.Result(), std::logic_error);
}

TEST_F(TaskTest, ExceptionsTravelThroughCoAwait) {
  // Thrown synchronously, caught one level up.
  Task<std::string> caught = CatchFrom(Fails("bad tile"));
  ASSERT_TRUE(caught.Done());
  EXPECT_EQ(caught.Result(), "caught: bad tile");

  // Not caught: it fails every task up the chain, and Result rethrows it.
  Task<int> chain = PlusOne(PlusOne(Fails("deep")));
  ASSERT_TRUE(chain.Failed());
  try {
    chain.Result();
    FAIL() << "Result should rethrow";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "deep");
  }

  // Failing after a suspension, through a completion source.
  TaskCompletionSource<int> source;
  Task<std::string> later = CatchFrom(AwaitValue(source));
  EXPECT_FALSE(later.Done());
  source.SetException(std::make_exception_ptr(std::runtime_error("timeout")));
  ASSERT_TRUE(later.Done());
  EXPECT_EQ(later.Result(), "caught: timeout");
}

TEST_F(TaskTest, MoveOnlyValuesAreMovedOutOfAnRvalueAwait) {
  auto make = []() -> Task<std::unique_ptr<int>> { co_return std::make_unique<int>(41); };
  auto take = [](Task<std::unique_ptr<int>> t) -> Task<int> {
    std::unique_ptr<int> p = co_await std::move(t);
    co_return *p + 1;
  };
  Task<int> t = take(make());
  EXPECT_EQ(t.Result(), 42);

  // An lvalue await gives a reference into the task, which keeps its value.
  auto peek = [](Task<std::unique_ptr<int>>& t) -> Task<int> {
    std::unique_ptr<int>& p = co_await t;
    co_return *p;
  };
  Task<std::unique_ptr<int>> owner = make();
  Task<int> seen = peek(owner);
  EXPECT_EQ(seen.Result(), 41);
  EXPECT_EQ(*owner.Result(), 41);
}

TEST_F(TaskTest, DestroyingAPendingTaskDestroysItsFrameAndCancelsItsWait) {
  EngineHarness h;
  bool resumed = false;
  {
    Task<void> t = FrameThenFlag(resumed);
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
  h.RunFrames(3);
  EXPECT_FALSE(resumed);

  // Reassigning destroys the previous frame too.
  Task<void> t = FrameThenFlag(resumed);
  t = FrameThenFlag(resumed);
  EXPECT_EQ(Counted::alive, 1);
  h.Step();
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(t.Done());
}

TEST_F(TaskTest, AnAwaiterDestroyedFirstIsForgottenByTheTaskItAwaited) {
  EngineHarness h;
  TaskCompletionSource<int> source;
  Task<int> inner = AwaitValue(source);
  {
    Task<int> outer = AddOneTo(inner);
    EXPECT_FALSE(outer.Done());
  }
  source.SetResult(1);  // completes inner; its former awaiter is gone and must not be resumed
  ASSERT_TRUE(inner.Done());
  // The task can be awaited again by someone else.
  Task<int> again = AddOneTo(inner);
  EXPECT_EQ(again.Result(), 2);
}

TEST_F(TaskTest, HundredThousandSynchronousAwaitsInALoopDoNotGrowTheStack) {
  constexpr int n = 100'000;
  Task<long long> t = SumOfImmediates(n);
  ASSERT_TRUE(t.Done());
  EXPECT_EQ(t.Result(), static_cast<long long>(n) * (n - 1) / 2);
}

TEST_F(TaskTest, ChainOfHundredThousandAwaitersCompletesInConstantStackDepth) {
  // Each task awaits the one before it; one completion at the bottom finishes all of them, each completion
  // handing over to its awaiter symmetrically rather than nesting a call.
  constexpr int n = 100'000;
  std::vector<Task<int>> chain;
  chain.reserve(n + 1);
  TaskCompletionSource<int> source;
  chain.push_back(source.Task());
  for (int i = 0; i < n; ++i) chain.push_back(AddOneTo(chain.back()));
  EXPECT_FALSE(chain.back().Done());
  source.SetResult(0);
  ASSERT_TRUE(chain.back().Done());
  EXPECT_EQ(chain.back().Result(), n);
}

TEST_F(TaskTest, TaskResumedByAForeignAwaitableHandsOverToItsAwaiterDirectly) {
  ManualGate gate;
  Task<int> t = PlusOne(PlusOne(BehindGate(gate)));
  ASSERT_TRUE(gate.waiting);
  EXPECT_FALSE(t.Done());
  gate.waiting.resume();
  ASSERT_TRUE(t.Done());
  EXPECT_EQ(t.Result(), 3);
}

TEST_F(TaskTest, DetachedTaskRunsToItsEndWithoutItsHandle) {
  EngineHarness h;
  bool finished = false;
  FrameThenFlag(finished).Detach();
  EXPECT_EQ(Counted::alive, 1);
  h.Step();
  EXPECT_TRUE(finished);
  EXPECT_EQ(Counted::alive, 0);  // its frame went away when it completed
}

TEST_F(TaskTest, DetachedTaskFailureIsLoggedWithTheExceptionText) {
  EngineHarness h;
  log::CaptureSink capture;
  Spawn(FrameThenThrow("disk full"), "save settings");
  EXPECT_FALSE(capture.Contains("disk full"));
  h.Step();
  EXPECT_TRUE(capture.Contains(log::Level::Error, "disk full"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "save settings"));

  // Failing before its first suspension: logged at the detach.
  capture.Clear();
  Fails("at once").Detach();
  EXPECT_TRUE(capture.Contains(log::Level::Error, "at once"));

  // Success logs nothing.
  capture.Clear();
  bool ok = false;
  Spawn(FrameThenFlag(ok));
  h.Step();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(capture.Messages(log::Level::Error).empty());
}

TEST_F(TaskTest, SpawnedLambdaKeepsItsCapturesAliveUntilItsTaskEnds) {
  EngineHarness h;
  auto payload = std::make_shared<std::string>("reward");
  std::weak_ptr<std::string> watch = payload;
  std::string seen;
  Spawn([payload = std::move(payload), &seen]() -> Task<void> {
    co_await NextFrame();
    co_await NextFrame();
    seen = *payload;
  });
  EXPECT_FALSE(watch.expired());  // the temporary lambda is gone, its captures are not
  h.RunFrames(2);
  EXPECT_EQ(seen, "reward");
  EXPECT_TRUE(watch.expired());
}
