#include "standalone_journey.hpp"

#include <signal.h>

#include <deque>
#include <iostream>
#include <sstream>
#include <thread>

namespace standalone_test {
namespace {

// The last lines of a program's output, the long socket and REST payload lines shortened.
std::string Tail(const std::string& text, std::size_t lines = 40) {
  std::deque<std::string> last;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 240) line = line.substr(0, 240) + " …";
    last.push_back(std::move(line));
    if (last.size() > lines) last.pop_front();
  }
  std::string out;
  for (const auto& line : last) out += "    " + line + "\n";
  return out;
}

}  // namespace

void StandaloneJourney::SetUp() {
  outputDir =
      std::filesystem::path(STANDALONE_OUTPUT_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(outputDir);
  std::filesystem::create_directories(outputDir);
}

void StandaloneJourney::TearDown() {
  // Clients first: they would otherwise spend their last seconds reconnecting to a stopped backend.
  for (auto& client : clients) StopClient(*client);
  if (server) server->Stop();
  std::cout << "[ output    ] " << outputDir.string() << std::endl;
}

::testing::AssertionResult StandaloneJourney::StartServer(testing_support::ServerProcess::Rules rules) {
  server =
      std::make_unique<testing_support::ServerProcess>(TARKAMON_SERVER_BINARY, outputDir / "server", std::move(rules));
  const bool started = server->Start();
  return Step("the backend starts", started, server->Error());
}

StandaloneJourney::Client& StandaloneJourney::StartClient(const std::string& name, const std::filesystem::path& dataDir,
                                                          std::vector<std::string> backendArgs) {
  std::filesystem::create_directories(dataDir);
  if (backendArgs.empty()) backendArgs = server->ClientArguments();
  // A configuration directory of its own, so nothing the machine's user configured reaches the client.
  std::vector<std::string> args{"--headless", "--autoplay",     "--fps",        "30",
                                "--data-dir", dataDir.string(), "--config-dir", (dataDir / "config").string()};
  args.insert(args.end(), backendArgs.begin(), backendArgs.end());
  auto client = std::make_unique<Client>();
  client->name = name;
  client->dataDir = dataDir;
  client->process =
      std::make_unique<testing_support::ClientProcess>(TARKAMON_BINARY, args, client->OutputFile(outputDir));
  clients.push_back(std::move(client));
  return *clients.back();
}

int StandaloneJourney::StopClient(Client& client) {
  auto& process = *client.process;
  if (process.Running()) {
    process.Signal(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (process.Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (process.Running()) process.Signal(SIGKILL);
  }
  return process.Wait();
}

std::string StandaloneJourney::OutputOf(const Client& client) const {
  return testing_support::ReadFile(client.OutputFile(outputDir));
}

bool StandaloneJourney::WaitFor(Client& client, const std::string& fragment, std::chrono::seconds deadline) {
  return testing_support::WaitForOutput(*client.process, client.OutputFile(outputDir), fragment, deadline);
}

int StandaloneJourney::ChestsSinceTheEnd(const Client& client, const std::string& userId,
                                         const BackendRecords& backend) const {
  const std::string output = OutputOf(client);
  const auto end = output.find("[Autoplay] end panel of ");
  // Only a reward carries "product_exist".
  const int collected = end == std::string::npos ? 0 : CountLines(output.substr(end), R"("product_exist":)");
  return backend.Rewards(userId) + collected;
}

::testing::AssertionResult StandaloneJourney::Step(const std::string& step, bool ok, const std::string& detail) const {
  if (ok) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "step \"" << step << "\" failed" << (detail.empty() ? "" : ": " + detail) << "\n";
  if (server) failure << "  --- tail of " << server->OutputFile() << " ---\n" << Tail(server->Output());
  for (const auto& client : clients)
    failure << "  --- tail of " << client->OutputFile(outputDir) << " ---\n" << Tail(OutputOf(*client));
  failure << "  (all output kept in " << outputDir.string() << ")";
  return failure;
}

}  // namespace standalone_test
