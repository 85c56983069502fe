#include "engine/analytics/file_sink.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "support/temp_dir.hpp"

namespace engine::analytics {
namespace {

namespace fs = std::filesystem;

Event Design(std::string name, std::optional<double> value = std::nullopt) {
  Event e;
  e.kind = EventKind::Design;
  e.name = std::move(name);
  e.value = value;
  return e;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line parses as one JSON object; returns them.
std::vector<nlohmann::json> JsonLines(const fs::path& path) {
  std::vector<nlohmann::json> out;
  for (const auto& line : Lines(path)) {
    auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    EXPECT_TRUE(j.is_object()) << "not a JSON object: " << line;
    out.push_back(j);
  }
  return out;
}

TEST(FileSink, WritesOneJsonLinePerEventAndKeepsThemAcrossRestarts) {
  testing_support::TempDir dir;
  auto path = dir.Path() / "analytics.jsonl";
  {
    FileSink sink(path);
    sink.Accept(Design("Gameplay:Start:Table_1_map_1_1v1:PvP"));
    sink.Accept(Design("Gameplay:UseGuide:تاریخ:lvl2:GetHint", 10));
    Event resource;
    resource.kind = EventKind::Resource;
    resource.flow = ResourceFlow::Sink;
    resource.currency = "Coins";
    resource.amount = 50;
    sink.Accept(resource);
  }
  {
    FileSink restarted(path);
    restarted.Accept(Design("Reconnection:Start"));
    restarted.Flush();
    auto lines = JsonLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["name"], "Gameplay:Start:Table_1_map_1_1v1:PvP");
    EXPECT_EQ(lines[1]["name"], "Gameplay:UseGuide:تاریخ:lvl2:GetHint");
    EXPECT_EQ(lines[1]["value"], 10.0);
    EXPECT_EQ(lines[2]["kind"], "resource");
    EXPECT_EQ(lines[2]["flow"], "Sink");
    EXPECT_EQ(lines[3]["name"], "Reconnection:Start");
  }
}

TEST(FileSink, ALineCutShortEarlierDoesNotSwallowTheNextOne) {
  testing_support::TempDir dir;
  auto path = dir.Path() / "analytics.jsonl";
  std::ofstream(path) << "{\"kind\":\"design\",\"name\":\"Cut";
  {
    FileSink sink(path);
    sink.Accept(Design("After"));
  }
  auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "After");
}

TEST(FileSink, RotatesAtTheSizeLimit) {
  testing_support::TempDir dir;
  auto path = dir.Path() / "analytics.jsonl";
  FileSink::FileOptions options;
  options.maxBytes = 400;
  FileSink sink(path, options);
  EXPECT_EQ(sink.RotatedPath(), dir.Path() / "analytics.1.jsonl");
  for (int i = 0; i < 20; ++i) sink.Accept(Design("Event:" + std::to_string(i)));
  sink.Flush();

  EXPECT_LE(fs::file_size(path), 400u);
  ASSERT_TRUE(fs::exists(sink.RotatedPath()));
  EXPECT_LE(fs::file_size(sink.RotatedPath()), 400u);
  auto current = JsonLines(path);
  auto rotated = JsonLines(sink.RotatedPath());
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(rotated.empty());
  EXPECT_EQ(current.back()["name"], "Event:19");
  // The two files hold the newest events without a gap.
  EXPECT_EQ(rotated.back()["name"], "Event:" + std::to_string(19 - static_cast<int>(current.size())));
}

TEST(FileSink, AnUnwritablePlaceIsLoggedOnceAndNeverFatal) {
  testing_support::TempDir dir;
  // A path below a regular file cannot be created even by root (a read-only directory can, as root).
  std::ofstream(dir.Path() / "not-a-directory") << "x";
  auto path = dir.Path() / "not-a-directory" / "analytics.jsonl";
  log::CaptureSink logs;
  {
    FileSink sink(path);
    sink.Accept(Design("First"));
    sink.Flush();
    sink.Accept(Design("Second"));
    sink.Flush();
  }
  EXPECT_EQ(logs.Count(log::Level::Error, "cannot open analytics file"), 1);
  EXPECT_FALSE(fs::exists(path));
}

TEST(FileSink, AReadOnlyDirectoryIsNeverFatal) {
  testing_support::TempDir dir;
  auto locked = dir.Path() / "locked";
  fs::create_directory(locked);
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  auto attempt = [&]() -> int {
    log::CaptureSink logs;
    {
      FileSink sink(locked / "analytics.jsonl");
      sink.Accept(Design("First"));
      sink.Flush();
    }
    return logs.Count(log::Level::Error, "cannot open analytics file") == 1 ? 0 : 3;
  };
  if (geteuid() != 0) {
    EXPECT_EQ(attempt(), 0);
  } else {
    // Root writes into read-only directories: the attempt runs in a child that has given up root.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      _exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not survive the read-only directory";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not drop root; 3: the failure was not logged exactly once";
  }
  EXPECT_FALSE(fs::exists(locked / "analytics.jsonl"));
}

TEST(FileSink, DefaultFileIsInTheDataDirectory) { EXPECT_EQ(FileSink::DefaultPath().filename(), "analytics.jsonl"); }

}  // namespace
}  // namespace engine::analytics
