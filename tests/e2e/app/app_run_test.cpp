// Runs the real client binary as a child process, headless and without any display in its environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/pixels.hpp"
#include "support/client_process.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::ReadFile;
using testing_support::WaitForOutput;

// The client binary as a child process, headless by its environment.
struct Child : testing_support::ClientProcess {
  Child(const std::vector<std::string>& args, const std::string& outputFile)
      : ClientProcess(TARKAMON_BINARY, args, outputFile) {}
};

TEST(AppRunTest, HeadlessRunWritesAScreenshotOfTheLoadingSceneAndExitsCleanly) {
  testing_support::TempDir dir;
  const std::string shot = dir.File("shot.png");
  Child child({"--headless", "--frames", "30", "--screenshot", shot, "--data-dir", dir.Path().string()},
              dir.File("output.txt"));
  ASSERT_TRUE(child.Spawned());
  ASSERT_EQ(child.Wait(), 0) << ReadFile(dir.File("output.txt"));

  auto pixels = engine::LoadPng(shot);
  ASSERT_TRUE(pixels.has_value()) << "no readable screenshot at " << shot;
  EXPECT_EQ(pixels->width, 540);
  EXPECT_EQ(pixels->height, 960);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < pixels->height; y += 4)
    for (int x = 0; x < pixels->width; x += 4) {
      engine::Rgba p = pixels->At(x, y);
      colours.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | p.b);
    }
  EXPECT_GE(colours.size(), 4u) << "the screenshot is nearly uniform";

  const std::string log = ReadFile(dir.File("tarkamon.log"));
  EXPECT_NE(log.find("Frame loop ended after 30 frames"), std::string::npos) << log;
  EXPECT_NE(log.find("Application quit: OnApplicationQuit delivered"), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::exists(dir.File("settings.db")));
}

class AppSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(AppSignalTest, ShutsDownCleanlyWithOnApplicationQuitDelivered) {
  testing_support::TempDir dir;
  const std::string output = dir.File("output.txt");
  Child child({"--headless", "--frames", "1000000", "--data-dir", dir.Path().string()}, output);
  ASSERT_TRUE(child.Spawned());
  ASSERT_TRUE(WaitForOutput(child, output, "Frame loop started")) << ReadFile(output);
  child.Signal(GetParam());
  ASSERT_EQ(child.Wait(), 0) << ReadFile(output);

  const std::string log = ReadFile(dir.File("tarkamon.log"));
  EXPECT_NE(log.find(std::string("Signal ") + std::to_string(GetParam()) + " received"), std::string::npos) << log;
  EXPECT_NE(log.find("Application quit: OnApplicationQuit delivered"), std::string::npos) << log;
  EXPECT_NE(log.find("Tarkamon stopped"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, AppSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

TEST(AppRunTest, AnUnknownStartSceneIsAClearErrorAndNothingRuns) {
  testing_support::TempDir dir;
  const std::string output = dir.File("output.txt");
  Child child({"--headless", "--frames", "5", "--scene", "NoSuchScene", "--data-dir", dir.Path().string()}, output);
  ASSERT_TRUE(child.Spawned());
  EXPECT_EQ(child.Wait(), 2);
  EXPECT_NE(ReadFile(output).find("Scene 'NoSuchScene' does not exist"), std::string::npos) << ReadFile(output);
  EXPECT_EQ(ReadFile(output).find("Frame loop started"), std::string::npos);
}

TEST(AppRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.File("shot.png"));  // a directory in the file's place
  const std::string output = dir.File("output.txt");
  Child child({"--headless", "--frames", "3", "--screenshot", dir.File("shot.png"), "--data-dir", dir.Path().string()},
              output);
  ASSERT_TRUE(child.Spawned());
  EXPECT_EQ(child.Wait(), 1) << ReadFile(output);
  EXPECT_NE(ReadFile(output).find("was not written"), std::string::npos) << ReadFile(output);
}

TEST(AppRunTest, MalformedOverrideIsAUsageError) {
  testing_support::TempDir dir;
  const std::string output = dir.File("output.txt");
  Child child({"--headless", "--frames", "1", "--set", "no-equals-sign", "--data-dir", dir.Path().string()}, output);
  ASSERT_TRUE(child.Spawned());
  EXPECT_NE(child.Wait(), 0);
  EXPECT_NE(ReadFile(output).find("KEY=VALUE"), std::string::npos) << ReadFile(output);
  EXPECT_FALSE(std::filesystem::exists(dir.File("tarkamon.log")));
}

}  // namespace
