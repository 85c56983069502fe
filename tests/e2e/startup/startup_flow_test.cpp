// The real client started headless in its own process, with the embedded backend: where the start-up sequence
// ends for a new player and for a signed-in one, and what happens without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/settings.hpp"
#include "net/rest/records/auth_records.hpp"
#include "server/app/server.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The client as a child process; its environment is ours without any display.
class Client {
 public:
  Client(const std::vector<std::string>& args, const std::string& outputFile) {
    std::vector<std::string> argvStore{TARKAMON_BINARY};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
          entry.rfind("SDL_VIDEODRIVER=", 0) == 0)
        continue;
      envStore.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    spawned = posix_spawn(&pid, TARKAMON_BINARY, &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Client() {
    if (spawned && !reaped) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  bool Spawned() const { return spawned; }
  bool Running() {
    if (reaped) return false;
    if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    return !reaped;
  }
  void Signal(int sig) { kill(pid, sig); }
  int Wait() {
    if (!reaped) {
      waitpid(pid, &status, 0);
      reaped = true;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid = -1;
  bool spawned = false, reaped = false;
  int status = 0;
};

// Polls the child's log; the deadline only guards against a hung child.
bool WaitForLog(Client& client, const std::string& file, const std::string& fragment) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadFile(file).find(fragment) != std::string::npos) return true;
    if (!client.Running()) return ReadFile(file).find(fragment) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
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
}

}  // namespace
