// tarkamon-server as a program: its options, its start-up line, its graceful end on SIGTERM and SIGINT.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "net/rest/records/records.hpp"
#include "server_fixture.hpp"

extern char** environ;

namespace tarkamon::server::testing {
namespace {

// The program running with its standard error on a pipe that the test reads (blocking, no polling).
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    args.insert(args.begin(), TARKAMON_SERVER_BINARY);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out = fds[0];
  }
  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      Wait();
    }
    if (out >= 0) close(out);
  }

  // Reads output until a line matches; the first group of the match, or nullopt when the output ends first.
  std::optional<std::string> ReadUntil(const std::regex& pattern) {
    for (;;) {
      auto newline = text.find('\n', scanned);
      while (newline != std::string::npos) {
        std::smatch match;
        std::string line = text.substr(scanned, newline - scanned);
        scanned = newline + 1;
        if (std::regex_search(line, match, pattern)) return match.size() > 1 ? match[1].str() : match[0].str();
        newline = text.find('\n', scanned);
      }
      if (!ReadMore()) return std::nullopt;
    }
  }

  // Sends a signal and returns the exit status once the program has ended; the rest of its output is read.
  int Stop(int signal) {
    kill(pid, signal);
    while (ReadMore()) {
    }
    return Wait();
  }
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& Output() const { return text; }

 private:
  bool ReadMore() {
    char buffer[4096];
    ssize_t n = read(out, buffer, sizeof buffer);
    if (n <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid = -1;
  int out = -1;
  std::string text;
  std::size_t scanned = 0;
};

const std::regex kListening(R"(listening on (http://127\.0\.0\.1:[0-9]+))");

class CliTest : public ServerTest {};

TEST_F(CliTest, ServesUntilSigtermAndKeepsItsDataForTheNextRun) {
  std::string db = dir.File("cli.db");
  std::string token;
  {
    Program program({"--port", "0", "--db", db, "--data-dir", dir.File("codes")});
    auto url = program.ReadUntil(kListening);
    ASSERT_TRUE(url) << program.Output();
    TestClient client(*url);
    EXPECT_EQ(DataOf<std::string>(client.Get("/version")), "v0.2-beta");
    auto guest = client.Post("/auth/guest", R"({"device_id":"cli-device"})");
    ASSERT_EQ(guest.Status, 200);
    token = DataOf<std::string>(guest, "token");
    ASSERT_TRUE(client.Post("/auth/initiate", R"({"identifier":"09121239876","device_id":"x"})").Status == 200);
    EXPECT_EQ(program.Stop(SIGTERM), 0) << program.Output();
    EXPECT_NE(program.Output().find("SIGTERM received, stopping"), std::string::npos);
    EXPECT_NE(program.Output().find("[server] stopped"), std::string::npos);
    EXPECT_NE(program.Output().find("[http] method=POST path=/auth/guest status=200"), std::string::npos);
    EXPECT_EQ(program.Output().find(token), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "codes" / "auth-codes.txt"));
  }
  Program again({"--port", "0", "--db", db, "--server-version", "v9-test", "--quiet"});
  auto url = again.ReadUntil(kListening);
  ASSERT_TRUE(url) << again.Output();
  TestClient client(*url);
  EXPECT_EQ(DataOf<std::string>(client.Get("/version")), "v9-test");
  EXPECT_EQ(client.Get("/account", token).Status, 200) << "the session survived the restart";
  EXPECT_EQ(again.Stop(SIGINT), 0) << again.Output();
  EXPECT_EQ(again.Output().find("[http] method=GET"), std::string::npos) << "--quiet keeps requests at debug level";
}

TEST_F(CliTest, RefusesBadArgumentsAndATakenPort) {
  {
    Program missingDb({"--port", "0"});
    EXPECT_NE(missingDb.Wait(), 0);
  }
  {
    Program certWithoutKey({"--port", "0", "--db", dir.File("x.db"), "--tls-cert", dir.File("c.pem")});
    EXPECT_NE(certWithoutKey.Wait(), 0);
  }
  StartServer();
  Program taken({"--port", std::to_string(Service().Port()), "--db", dir.File("y.db")});
  EXPECT_EQ(taken.Stop(0), 1);
  EXPECT_NE(taken.Output().find("cannot listen"), std::string::npos) << taken.Output();
}

}  // namespace
}  // namespace tarkamon::server::testing
