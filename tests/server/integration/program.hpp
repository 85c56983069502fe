// tarkamon-server run as a program by a test: its output on a pipe the test reads (blocking, no polling).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tarkamon::server::testing {

// The program running with its standard error on a pipe that the test reads (blocking, no polling).
class Program {
 public:
  // The server binary with `args`; with a file limit, run under "sh -c 'ulimit -n N; exec ...'".
  explicit Program(std::vector<std::string> args, int fileLimit = 0) {
    args.insert(args.begin(), TARKAMON_SERVER_BINARY);
    if (fileLimit > 0) {
      std::string command = "ulimit -n " + std::to_string(fileLimit) + " && exec \"$0\" \"$@\"";
      args.insert(args.begin(), {"/bin/sh", "-c", command});
    }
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

  pid_t Pid() const { return pid; }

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

}  // namespace tarkamon::server::testing
