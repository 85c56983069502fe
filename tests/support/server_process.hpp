// tarkamon-server run as a child process for end-to-end tests, with its database and data directory in a directory
// the test gives. The first start takes any free port; later starts (a restart) reuse that port and the same
// database, so clients configured once find the backend again. Each run's output goes into a file of its own
// (server-1.txt, server-2.txt, ...) beside the database.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/client_process.hpp"

namespace testing_support {

// One HTTP/1.1 GET to 127.0.0.1:port; status 0 when nothing answered in time.
struct HttpReply {
  int status = 0;
  std::string body;
};
HttpReply HttpGet(std::uint16_t port, const std::string& path, const std::string& bearerToken = "");

class ServerProcess {
 public:
  struct Rules {
    double botWaitSeconds = 8;  // a lone searcher meets a bot after this
    int matchSeconds = 0;       // 0: the backend's default
    int turnSeconds = 0;        // 0: the backend's default
    std::vector<std::string> extraArgs;
  };

  ServerProcess(std::string binary, std::filesystem::path directory, Rules rules);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server and waits until it answers GET /version. False when it did not come up (Error() says why).
  bool Start();
  // SIGTERM, then waits for the exit (SIGKILL if it hangs); the exit code, -1 when it died of a signal or was not
  // running.
  int Stop();
  bool Restart() { return Stop() == 0 && Start(); }
  // SIGKILL, as a crash or a power cut would end it, and waits for the exit; true when it died of the signal.
  bool Kill();
  bool Running();

  std::uint16_t Port() const { return port; }
  std::string BaseUrl() const;    // http://127.0.0.1:P
  std::string SocketUrl() const;  // ws://127.0.0.1:P/ws
  // What points a client at this backend, as a player would pass it.
  std::vector<std::string> ClientArguments() const;
  std::filesystem::path DatabaseFile() const { return directory / "tarkamon-server.db"; }
  // The current (or last) run's output file, and every run's output in order.
  std::string OutputFile() const;
  std::string Output() const;
  const std::string& Error() const { return error; }

  // Polls the current run's output for a fragment while the server runs; the deadline only guards against a hang.
  bool WaitForOutput(const std::string& fragment, std::chrono::seconds deadline = std::chrono::seconds(60));

 private:
  std::string binary;
  std::filesystem::path directory;
  Rules rules;
  std::uint16_t port = 0;
  int runs = 0;
  std::unique_ptr<ClientProcess> child;
  std::string error;
};

}  // namespace testing_support
