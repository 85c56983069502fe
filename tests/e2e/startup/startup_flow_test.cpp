// The real client started headless in its own process, with the embedded backend: where the start-up sequence
// ends for a new player and for a signed-in one, and what happens without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/settings.hpp"
#include "protocol/records/auth_records.hpp"
#include "server/app/server.hpp"
#include "support/client_process.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::ReadFile;

// The client as a child process; its environment is ours without any display.
struct Client : testing_support::ClientProcess {
  Client(const std::vector<std::string>& args, const std::string& outputFile)
      : ClientProcess(TARKAMON_BINARY, args, outputFile) {}
};

bool WaitForLog(Client& client, const std::string& file, const std::string& fragment) {
  return testing_support::WaitForOutput(client, file, fragment);
}

// Runs the client headless on dir until the scene has drawn its first frame, then stops it with SIGTERM.
void ExpectRunEndsIn(const testing_support::TempDir& dir, const std::string& scene) {
  const std::string output = dir.File("output.txt");
  Client client({"--headless", "--fps", "0", "--data-dir", dir.Path().string()}, output);
  ASSERT_TRUE(client.Spawned());
  const std::string log = dir.File("tarkamon.log");
  ASSERT_TRUE(WaitForLog(client, log, "First frame of scene '" + scene + "' drawn")) << ReadFile(log);
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFile(output);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("Scene 'Loading' loaded"), std::string::npos);
  for (const char* other : {"Menu", "Auth", "Tuturial", "Game"})
    if (other != scene) {
      EXPECT_EQ(text.find(std::string("Scene '") + other + "' loaded"), std::string::npos) << other;
    }
}

TEST(StartupFlowTest, AFirstRunWithAnEmptyDataDirectoryEndsInTheTutorial) {
  testing_support::TempDir dir;
  ExpectRunEndsIn(dir, "Tuturial");
}

TEST(StartupFlowTest, AStoredSessionOfAFinishedTutorialEndsInTheMenu) {
  testing_support::TempDir dir;
  // A guest account in the database the embedded backend will open, and its token in the stored settings.
  std::string token;
  {
    tarkamon::server::ServerOptions options;
    options.DatabaseFile = dir.Path() / "server" / "tarkamon-server.db";
    options.Matches = false;
    tarkamon::server::Server backend(options);
    token = backend.Auth().Guest({"e2e-device"}, "127.0.0.1");
  }
  {
    engine::SqliteKeyValueStore settings(dir.Path() / "settings.db");
    settings.SetString("tarkamon_player_token", token);
    settings.SetInt("Tuturial", 1);
  }
  ExpectRunEndsIn(dir, "Menu");
  EXPECT_EQ(ReadFile(dir.File("tarkamon.log")).find(token), std::string::npos) << "the token never reaches the log";
}

TEST(StartupFlowTest, WithoutADisplayAndWithoutHeadlessTheClientSaysSoAndExits) {
  testing_support::TempDir dir;
  const std::string output = dir.File("output.txt");
  Client client({"--frames", "5", "--data-dir", dir.Path().string()}, output);
  ASSERT_TRUE(client.Spawned());
  EXPECT_EQ(client.Wait(), 1);
  EXPECT_NE(ReadFile(output).find("No display to open a window on"), std::string::npos) << ReadFile(output);
  EXPECT_NE(ReadFile(output).find("--headless"), std::string::npos);
  EXPECT_EQ(ReadFile(output).find("Frame loop started"), std::string::npos);
  // Nothing was started before the check: no embedded backend, so no database of its own, no settings, no log.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "server")) << ReadFile(output);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "settings.db"));
  EXPECT_EQ(ReadFile(output).find("mbedded"), std::string::npos) << ReadFile(output);
}

}  // namespace
