// The client binary run as a child process for end-to-end tests: headless by its environment (ours without any
// display, so only the offscreen driver can work), stdout and stderr into a file. A child still running when the
// object goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

std::string ReadFile(const std::string& path);

class ClientProcess {
 public:
  ClientProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& outputFile);
  ~ClientProcess();
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  bool Spawned() const { return spawned; }
  bool Running();
  void Signal(int sig);
  // Waits for the exit; the exit code, or -1 when the child died of a signal.
  int Wait();

 private:
  pid_t pid = -1;
  bool spawned = false, reaped = false;
  int status = 0;
};

// Polls the child's output file for a fragment; the deadline only guards against a hung child, it times nothing.
bool WaitForOutput(ClientProcess& child, const std::string& file, const std::string& fragment,
                   std::chrono::seconds deadline = std::chrono::seconds(60));

}  // namespace testing_support
