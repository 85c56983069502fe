#include "engine/time/time.hpp"

#include <gtest/gtest.h>

#include "engine/core/main_thread.hpp"
#include "support/engine_harness.hpp"

#include <thread>

using engine::Time;

TEST(Time, FrameDeltaGameTimeScaleAndRealTime) {
  testing_support::EngineHarness h(0.1);
  h.Step();
  EXPECT_NEAR(Time::DeltaTime(), 0.1, 1e-6);
  EXPECT_EQ(Time::FrameCount(), 1);
  Time::SetTimeScale(0.5f);
  h.Step();
  EXPECT_NEAR(Time::DeltaTime(), 0.05, 1e-6);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.1, 1e-6);
  EXPECT_NEAR(Time::TimeSeconds(), 0.15, 1e-9);
  EXPECT_NEAR(Time::UnscaledTime(), 0.2, 1e-9);
  Time::SetTimeScale(0);
  h.Step();
  EXPECT_EQ(Time::DeltaTime(), 0.f);
  h.Clock().Advance(2.5);  // real time moves between frames too
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.8, 1e-9);
  auto before = Time::UtcNow();
  h.Clock().Advance(3);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(Time::UtcNow() - before).count(), 3);
}

TEST(Time, MaximumDeltaCapsAStall) {
  testing_support::EngineHarness h;
  Time::SetMaximumDeltaTime(0.25);
  h.Step(5.0);
  EXPECT_NEAR(Time::DeltaTime(), 0.25, 1e-6);
}

TEST(MainThread, WorkPostedFromAnotherThreadRunsOnTheLoopInOrder) {
  testing_support::EngineHarness h;
  std::vector<int> order;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) engine::main_thread::Post([&order, i] {
      EXPECT_TRUE(engine::main_thread::IsMainThread());
      order.push_back(i);
    });
  });
  t.join();
  EXPECT_TRUE(order.empty());
  h.Step();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(MainThread, WorkPostedForAnEarlierEngineDoesNotRunAgainstANewOne) {
  int ran = 0;
  {
    testing_support::EngineHarness first;
  }
  // Posted after the first engine is gone (a late reply from a worker), before the next one exists.
  engine::main_thread::Post([&ran] { ++ran; });
  testing_support::EngineHarness second;
  second.Step();
  EXPECT_EQ(ran, 0);
}

#ifndef NDEBUG
TEST(MainThreadDeathTest, SceneTreeChangesOffTheMainThreadStopWithTheRuleNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        testing_support::EngineHarness h;
        std::thread t([] { engine::CreateNode("from a worker"); });
        t.join();
      },
      "main thread only");
}
#endif
