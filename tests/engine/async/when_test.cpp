#include "engine/async/when.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "async_fixtures.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/async/waits.hpp"
#include "engine/time/time.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using async_test::Counted;
using testing_support::EngineHarness;

namespace {

class WhenTest : public async_test::AsyncTest {};

Task<void> CountedDelay(double seconds, bool& finished) {
  Counted c;
  co_await WaitSeconds(seconds);
  finished = true;
}

Task<int> ValueAfter(double seconds, int value) {
  co_await WaitSeconds(seconds);
  co_return value;
}

Task<int> FailAfter(double seconds, std::string message) {
  co_await WaitSeconds(seconds);
  throw std::runtime_error(message);
}

Task<void> AwaitVoid(Task<void>& t) { co_await t; }

}  // namespace

TEST_F(WhenTest, AnyOfACompletionAndATenSecondDelay) {
  struct Case {
    bool completes;        // the completion arrives at 2 s, or never
    bool completionFirst;  // argument order
    std::size_t expected;  // index of the winner
    double at;             // game time at which the race ends
  };
  const Case cases[] = {
      {true, true, 0, 2.0},
      {true, false, 1, 2.0},
      {false, true, 1, 10.0},
      {false, false, 0, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "completes " << c.completes << ", completion first " << c.completionFirst);
    EngineHarness h(0.1);
    TaskCompletionSource<int> reply;
    bool delayFinished = false;
    Task<std::size_t> race = c.completionFirst ? WhenAny(reply.Task(), CountedDelay(10, delayFinished))
                                               : WhenAny(CountedDelay(10, delayFinished), reply.Task());
    h.RunSeconds(2.0);
    EXPECT_FALSE(race.Done());
    if (c.completes) reply.SetResult(5);
    ASSERT_TRUE(h.RunUntil([&] { return race.Done(); }, 1000));
    EXPECT_EQ(race.Result(), c.expected);
    EXPECT_NEAR(Time::TimeSeconds(), c.at, 1e-6);
    if (c.completes) {
      // The delay lost and was owned by the race: it is destroyed at once and never finishes.
      EXPECT_EQ(Counted::alive, 0);
      h.RunSeconds(10);
      EXPECT_FALSE(delayFinished);
    } else {
      EXPECT_TRUE(delayFinished);
    }
  }
}

TEST_F(WhenTest, AnyWithBorrowedTasksLeavesTheLoserRunningAndTheWinnerReadable) {
  EngineHarness h(0.5);
  Task<int> fast = ValueAfter(1, 10);
  Task<int> slow = ValueAfter(3, 30);
  Task<std::size_t> race = WhenAny(fast, slow);
  h.RunSeconds(1);
  ASSERT_TRUE(race.Done());
  EXPECT_EQ(race.Result(), 0u);
  EXPECT_EQ(fast.Result(), 10);
  EXPECT_FALSE(slow.Done());
  // The loser can be raced or awaited again right away.
  Task<std::size_t> again = WhenAny(slow);
  h.RunSeconds(2);
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(slow.Result(), 30);
}

TEST_F(WhenTest, AnyFailsWithTheWinnersExceptionAndWithNoTasks) {
  EngineHarness h(0.5);
  Task<std::size_t> race = WhenAny(FailAfter(1, "socket closed"), ValueAfter(2, 1));
  h.RunSeconds(1);
  ASSERT_TRUE(race.Failed());
  EXPECT_THROW(race.Result(), std::runtime_error);

  Task<std::size_t> none = WhenAny(std::vector<Task<int>>{});
  ASSERT_TRUE(none.Failed());
  EXPECT_THROW(none.Result(), std::invalid_argument);

  // A task that already completed wins at once.
  Task<std::size_t> ready = WhenAny(ValueAfter(5, 1), ValueAfter(0, 2));
  EXPECT_FALSE(ready.Done());  // a zero wait still waits for the Coroutines stage
  h.Step();
  EXPECT_EQ(ready.Result(), 1u);
}

TEST_F(WhenTest, AnyOfAVectorGivesTheIndexOfTheFirstToComplete) {
  EngineHarness h(0.5);
  std::vector<Task<int>> tasks;
  tasks.push_back(ValueAfter(3, 0));
  tasks.push_back(ValueAfter(1, 1));
  tasks.push_back(ValueAfter(2, 2));
  Task<std::size_t> race = WhenAny(tasks);
  h.RunSeconds(1);
  ASSERT_TRUE(race.Done());
  EXPECT_EQ(race.Result(), 1u);
}

TEST_F(WhenTest, AllWaitsForEveryTaskAndGivesTheirValues) {
  EngineHarness h(0.5);
  TaskCompletionSource<std::string> name;
  Task<void> delay = WaitSeconds(2);
  auto all = WhenAll(ValueAfter(1, 7), delay, name.Task());
  static_assert(std::is_same_v<decltype(all), Task<std::tuple<int, std::monostate, std::string>>>);
  h.RunSeconds(2);
  EXPECT_FALSE(all.Done());
  name.SetResult("Tarkamon");
  ASSERT_TRUE(all.Done());
  auto [a, b, c] = all.Result();
  EXPECT_EQ(a, 7);
  EXPECT_EQ(c, "Tarkamon");

  Task<void> voids = WhenAll(WaitSeconds(1), NextFrame());
  h.RunSeconds(1);
  EXPECT_TRUE(voids.Done());
}

TEST_F(WhenTest, AllFailsWithTheFirstFailureInArgumentOrderOnlyAfterAllCompleted) {
  EngineHarness h(0.5);
  bool lastFinished = false;
  auto all = WhenAll(FailAfter(2, "second to fail"), FailAfter(1, "first to fail"), CountedDelay(3, lastFinished));
  h.RunSeconds(2);
  EXPECT_FALSE(all.Done());  // two failed, one is still running
  h.RunSeconds(1);
  ASSERT_TRUE(all.Done());
  EXPECT_TRUE(lastFinished);
  try {
    all.Result();
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second to fail");
  }
}

TEST_F(WhenTest, AllOfAVectorKeepsTheOrderOfTheTasks) {
  EngineHarness h(0.5);
  std::vector<Task<int>> tasks;
  for (int i = 0; i < 5; ++i) tasks.push_back(ValueAfter(5 - i, i * i));
  Task<std::vector<int>> all = WhenAll(std::move(tasks));
  h.RunSeconds(5);
  ASSERT_TRUE(all.Done());
  EXPECT_EQ(all.Result(), (std::vector<int>{0, 1, 4, 9, 16}));

  Task<std::vector<int>> empty = WhenAll(std::vector<Task<int>>{});
  ASSERT_TRUE(empty.Done());
  EXPECT_TRUE(empty.Result().empty());

  std::vector<Task<void>> voids;
  voids.push_back(WaitSeconds(1));
  voids.push_back(NextFrame());
  Task<void> allVoid = WhenAll(voids);
  h.RunSeconds(1);
  EXPECT_TRUE(allVoid.Done());
  EXPECT_TRUE(voids[0].Done());
}

TEST_F(WhenTest, DestroyingAPendingCombinatorReleasesItsBorrowedTasks) {
  EngineHarness h(0.5);
  Task<void> wait = WaitSeconds(1);
  { Task<std::size_t> race = WhenAny(wait); }
  Task<void> after = AwaitVoid(wait);  // awaitable again: the destroyed race let go of it
  h.RunSeconds(1);
  EXPECT_TRUE(after.Done());
}
