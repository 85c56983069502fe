// Journeys of whole programs: one standalone tarkamon-server and autoplaying tarkamon clients as child processes,
// headless, each client with a data directory of its own. Everything they write stays in the test's output
// directory (output/<test name> beside the test program in the build tree, emptied when the test starts). A failed
// step names itself and shows the tail of every program's output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend_records.hpp"
#include "log_lines.hpp"
#include "support/client_process.hpp"
#include "support/server_process.hpp"

namespace standalone_test {

class StandaloneJourney : public ::testing::Test {
 protected:
  struct Client {
    std::string name;  // also the output file's name: <name>.txt
    std::filesystem::path dataDir;
    std::unique_ptr<testing_support::ClientProcess> process;
    std::string OutputFile(const std::filesystem::path& dir) const { return (dir / (name + ".txt")).string(); }
  };

  void SetUp() override;
  void TearDown() override;

  // Starts the server with these rules; a failure is reported as the step "the backend starts".
  ::testing::AssertionResult StartServer(testing_support::ServerProcess::Rules rules);
  // Starts an autoplaying client on `dataDir` (made when missing). `backendArgs` point it at the server (the
  // server's ClientArguments() when empty).
  Client& StartClient(const std::string& name, const std::filesystem::path& dataDir,
                      std::vector<std::string> backendArgs = {});

  // SIGTERM, then waits for the exit (SIGKILL when it hangs); the exit code, -1 when it died of a signal.
  int StopClient(Client& client);
  // The client's output so far.
  std::string OutputOf(const Client& client) const;
  // Waits for a fragment in the client's output while it runs; the deadline only guards against a hang.
  bool WaitFor(Client& client, const std::string& fragment, std::chrono::seconds deadline = std::chrono::seconds(90));

  // The chests the backend stored for the player at the end of the match: those still stored, and those the
  // client has collected since (the backend hands each out once, to the next Loading, whose REST answer the client
  // logs). Counted once the client has stopped, so that no chest moves between the two places meanwhile.
  int ChestsSinceTheEnd(const Client& client, const std::string& userId, const BackendRecords& backend) const;

  // Success, or a failure naming the step with the detail and the tail of every program's output.
  ::testing::AssertionResult Step(const std::string& step, bool ok, const std::string& detail = "") const;

  std::filesystem::path outputDir;
  std::unique_ptr<testing_support::ServerProcess> server;
  std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace standalone_test
