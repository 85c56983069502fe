#include "support/client_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ClientProcess::ClientProcess(const std::string& binary, const std::vector<std::string>& args,
                             const std::string& outputFile) {
  std::vector<std::string> argvStore{binary};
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
  spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
}

ClientProcess::~ClientProcess() {
  if (spawned && !reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

bool ClientProcess::Running() {
  if (!spawned || reaped) return false;
  if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
  return !reaped;
}

void ClientProcess::Signal(int sig) {
  if (spawned && !reaped) kill(pid, sig);
}

int ClientProcess::Wait() {
  if (!spawned) return -1;
  if (!reaped) {
    waitpid(pid, &status, 0);
    reaped = true;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForOutput(ClientProcess& child, const std::string& file, const std::string& fragment,
                   std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadFile(file).find(fragment) != std::string::npos) return true;
    if (!child.Running()) return ReadFile(file).find(fragment) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace testing_support
