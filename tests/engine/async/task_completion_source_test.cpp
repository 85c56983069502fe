#include "engine/async/task_completion_source.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "async_fixtures.hpp"
#include "engine/async/waits.hpp"
#include "engine/async/when.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/main_thread.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using async_test::Counted;
using testing_support::EngineHarness;

namespace {

class CompletionSourceTest : public async_test::AsyncTest {};

struct Resumption {
  std::thread::id thread;
  bool inFrame = false;
  int value = 0;
};

Task<void> AwaitAndRecord(TaskCompletionSource<int> source, Resumption& out) {
  Counted c;
  out.value = co_await source.Task();
  out.thread = std::this_thread::get_id();
  out.inFrame = Engine::TryCurrent() && Engine::Current().InFrame();
}

Task<int> Twice(TaskCompletionSource<int> source) { co_return 2 * co_await source.Task(); }

Task<void> CompleteFromInside(TaskCompletionSource<void> other, std::vector<std::string>& steps) {
  Counted c;
  co_await NextFrame();
  steps.push_back("first before");
  other.SetResult();
  steps.push_back("first after");
  co_await NextFrame();
  steps.push_back("first never");
}

Task<void> AwaitGate(TaskCompletionSource<void> gate, std::vector<std::string>& steps) {
  co_await gate.Task();
  steps.push_back("second");
}

}  // namespace

TEST_F(CompletionSourceTest, MainThreadCompletionResumesTheAwaiterBeforeSetReturns) {
  EngineHarness h;
  TaskCompletionSource<int> source;
  Task<int> t = Twice(source);
  EXPECT_FALSE(source.IsCompleted());
  EXPECT_FALSE(t.Done());
  source.SetResult(21);
  EXPECT_TRUE(source.IsCompleted());
  ASSERT_TRUE(t.Done());
  EXPECT_EQ(t.Result(), 42);
  // A task taken after completion completes at once, with the same value.
  Task<int> late = source.Task();
  ASSERT_TRUE(late.Done());
  EXPECT_EQ(late.Result(), 21);
}

TEST_F(CompletionSourceTest, CompletionSetInsideARunningCoroutineResumesItsAwaiterWhenThatOneSuspends) {
  EngineHarness h;
  std::vector<std::string> steps;
  TaskCompletionSource<void> gate;
  Task<void> first = CompleteFromInside(gate, steps);
  Task<void> second = AwaitGate(gate, steps);
  h.Step();
  EXPECT_EQ(steps, (std::vector<std::string>{"first before", "first after", "second"}));

  // The reason: the awaiter may destroy the coroutine that completed it. Here the race owns the completing
  // coroutine and drops it as the loser while it would still be running, were the awaiter resumed inside it.
  first = {};
  steps.clear();
  TaskCompletionSource<void> other;
  Task<std::size_t> race = WhenAny(CompleteFromInside(other, steps), other.Task());
  h.Step();
  ASSERT_TRUE(race.Done());
  EXPECT_EQ(race.Result(), 1u);
  EXPECT_EQ(steps, (std::vector<std::string>{"first before", "first after"}));
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(CompletionSourceTest, CompletesOnlyOnce) {
  TaskCompletionSource<int> source;
  EXPECT_TRUE(source.TrySetResult(1));
  EXPECT_FALSE(source.TrySetResult(2));
  EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("x"))));
  EXPECT_FALSE(source.TrySetCanceled());
  EXPECT_THROW(source.SetResult(3), std::logic_error);
  EXPECT_THROW(source.SetCanceled(), std::logic_error);
  Task<int> t = source.Task();
  EXPECT_EQ(t.Result(), 1);
}

TEST_F(CompletionSourceTest, EveryTaskOfOneSourceSeesTheOutcome) {
  TaskCompletionSource<std::string> source;
  Task<std::string> a = source.Task();
  Task<std::string> b = source.Task();
  source.SetResult("ok");
  EXPECT_EQ(a.Result(), "ok");
  EXPECT_EQ(b.Result(), "ok");

  TaskCompletionSource<void> canceled;
  Task<void> c = canceled.Task();
  Task<void> d = canceled.Task();
  canceled.SetCanceled();
  EXPECT_THROW(c.Result(), TaskCanceledException);
  EXPECT_THROW(d.Result(), TaskCanceledException);
}

TEST_F(CompletionSourceTest, MoveOnlyResultGoesToTheFirstReader) {
  TaskCompletionSource<std::unique_ptr<int>> source;
  Task<std::unique_ptr<int>> first = source.Task();
  Task<std::unique_ptr<int>> second = source.Task();
  source.SetResult(std::make_unique<int>(5));
  ASSERT_TRUE(first.Done());
  EXPECT_EQ(*first.Result(), 5);
  EXPECT_THROW(second.Result(), std::logic_error);
}

TEST_F(CompletionSourceTest, CompletionFromAnotherThreadResumesTheAwaiterOnTheMainThread) {
  EngineHarness h;
  TaskCompletionSource<int> source;
  Resumption seen;
  Task<void> t = AwaitAndRecord(source, seen);
  std::thread worker([source]() mutable { source.SetResult(42); });
  ASSERT_TRUE(h.RunUntil([&] { return t.Done(); }, 5000, -1, 1));
  worker.join();
  EXPECT_EQ(seen.value, 42);
  EXPECT_EQ(seen.thread, std::this_thread::get_id());
  EXPECT_TRUE(seen.inFrame);
}

TEST_F(CompletionSourceTest, ManyCompletionsFromManyThreadsAllResumeOnTheMainThread) {
  EngineHarness h;
  constexpr int threads = 8, perThread = 50;
  std::vector<TaskCompletionSource<int>> sources(threads * perThread);
  std::vector<Resumption> seen(sources.size());
  std::vector<Task<void>> tasks;
  for (size_t i = 0; i < sources.size(); ++i) tasks.push_back(AwaitAndRecord(sources[i], seen[i]));
  std::vector<std::thread> workers;
  for (int w = 0; w < threads; ++w)
    workers.emplace_back([&sources, w] {
      for (int i = 0; i < perThread; ++i) sources[w * perThread + i].SetResult(w * perThread + i);
    });
  for (auto& w : workers) w.join();
  h.Step();
  for (size_t i = 0; i < sources.size(); ++i) {
    ASSERT_TRUE(tasks[i].Done()) << i;
    EXPECT_EQ(seen[i].value, static_cast<int>(i));
    EXPECT_EQ(seen[i].thread, std::this_thread::get_id());
  }
}

TEST_F(CompletionSourceTest, PostedCompletionDrainedOutsideAFrameWaitsForTheNextFrame) {
  EngineHarness h;
  TaskCompletionSource<int> source;
  Resumption seen;
  Task<void> t = AwaitAndRecord(source, seen);
  std::thread([source]() mutable { source.SetResult(7); }).join();
  main_thread::Drain();  // a test pumping by hand, between frames
  EXPECT_FALSE(t.Done());
  h.Step();
  ASSERT_TRUE(t.Done());
  EXPECT_TRUE(seen.inFrame);
}

TEST_F(CompletionSourceTest, AwaiterDestroyedBeforeAPostedCompletionRunsIsNotResumed) {
  EngineHarness h;
  TaskCompletionSource<int> source;
  Resumption seen;
  auto t = std::make_unique<Task<void>>(AwaitAndRecord(source, seen));
  std::thread([source]() mutable { source.SetResult(7); }).join();  // posted, not yet run
  t.reset();
  EXPECT_EQ(Counted::alive, 0);
  h.RunFrames(2);
  EXPECT_EQ(seen.value, 0);
}

TEST_F(CompletionSourceTest, CompletionPostedAfterItsEngineWasDestroyedIsDropped) {
  TaskCompletionSource<int> source;
  Resumption seen;
  Task<void> t;
  {
    EngineHarness first;
    t = AwaitAndRecord(source, seen);
    first.Step();
  }
  std::thread([source]() mutable { source.SetResult(7); }).join();
  {
    EngineHarness second;  // drains the queue on creation
    second.RunFrames(3);
    EXPECT_FALSE(t.Done());
  }
  EXPECT_EQ(seen.value, 0);
  t = {};
  EXPECT_EQ(Counted::alive, 0);
}
