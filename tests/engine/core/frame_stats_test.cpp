#include "engine/core/frame_stats.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/main_thread.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace {

TEST(FrameStatsTest, SummarisesEachSceneWithMedianNinetyNinthPercentileAndMaximum) {
  engine::FrameStats stats;
  // 100 frames of "A" taking 1…100 ms to render, the last 10 presented; then 3 frames of "B".
  for (int i = 1; i <= 100; ++i) stats.Record("A", 0.0001, i * 1e-3, 0.0001 + i * 1e-3, i > 90);
  for (int i = 0; i < 3; ++i) stats.Record("B", 0.002, 0.001, 0.003, true);
  stats.Record("A", 0.0001, 0.5e-3, 0.6e-3, false);  // back to A: the same entry
  const auto figures = stats.Summaries();
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].scene, "A");
  EXPECT_EQ(figures[0].frames, 101);
  EXPECT_EQ(figures[0].presented, 10);
  EXPECT_NEAR(figures[0].render.p50, 0.050, 1e-6);
  EXPECT_NEAR(figures[0].render.p99, 0.099, 1e-6);
  EXPECT_NEAR(figures[0].render.max, 0.100, 1e-9);
  EXPECT_EQ(figures[1].scene, "B");
  EXPECT_EQ(figures[1].frames, 3);
  EXPECT_NEAR(figures[1].frame.p99, 0.003, 1e-9);
  EXPECT_EQ(stats.Frames(), 104);
  const std::string table = engine::FrameStats::Format(figures);
  EXPECT_NE(table.find("A"), std::string::npos);
  EXPECT_NE(table.find("50.000/99.000/100.000"), std::string::npos) << table;
}

TEST(FrameStatsTest, TheEngineRecordsFramesPerSceneOnlyWhenAsked) {
  testing_support::EngineHarness harness;
  harness.Engine().RegisterScene("Menu", [](engine::Scene&) {});
  harness.Engine().LoadScene("Menu");
  harness.RunFrames(3);
  EXPECT_EQ(harness.Engine().GetFrameStats().Frames(), 0);
  harness.Engine().EnableFrameStats(true);
  harness.RunFrames(5);
  const auto figures = harness.Engine().GetFrameStats().Summaries();
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].scene, "Menu");
  EXPECT_EQ(figures[0].frames, 5);
  EXPECT_EQ(figures[0].presented, 0) << "no renderer presented anything";
  EXPECT_GE(figures[0].frame.max, figures[0].render.max);
}

TEST(MainThreadWaitTest, WaitingForWorkEndsWhenWorkIsPosted) {
  engine::main_thread::Drain();
  const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
  std::thread poster([] { engine::main_thread::Post([] {}); });
  EXPECT_TRUE(engine::main_thread::WaitForWork(far));
  poster.join();
  EXPECT_TRUE(engine::main_thread::HasWork());
  EXPECT_EQ(engine::main_thread::Drain(), 1);
  EXPECT_FALSE(engine::main_thread::WaitForWork(std::chrono::steady_clock::now()));
}

}  // namespace
