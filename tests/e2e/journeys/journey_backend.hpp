// The stand-in backend run by a journey itself instead of the client's embedded one, so that the test can put it
// behind a proxy, stop it and start it again on the same port and database, and ask it what it stored. It runs on
// its own threads in the test's process, on 127.0.0.1, with the short match rules of the journeys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/app/server.hpp"

namespace journey_test {

class JourneyBackend {
 public:
  explicit JourneyBackend(std::filesystem::path directory) : directory(std::move(directory)) {}
  ~JourneyBackend() { Stop(); }

  // The first start takes an ephemeral port; a start after Stop takes the same port again (and the same database).
  void Start() {
    tarkamon::server::ServerOptions options;
    options.Port = port;
    options.DatabaseFile = directory / "tarkamon-server.db";
    options.DataDirectory = directory;
    auto& match = options.Live.Match;
    match.MatchSeconds = 45;
    match.TurnSeconds = 10;
    match.BotWaitSeconds = 0;
    match.ReadyTimeoutSeconds = 5;
    server = std::make_unique<tarkamon::server::Server>(std::move(options));
    server->Start();
    port = server->Port();
  }
  // Graceful: in-flight requests are answered, then every connection closes; nothing listens on the port after.
  void Stop() {
    if (server) server->Stop();
    server.reset();
  }
  bool Running() const { return server != nullptr; }

  std::uint16_t Port() const { return port; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::string SocketUrl() const { return "ws://127.0.0.1:" + std::to_string(port) + "/ws"; }
  tarkamon::server::Server& Service() { return *server; }

  // The client's configuration for a backend at `rest` (REST and the reachability ping) and `socket`.
  static std::vector<std::pair<std::string, std::string>> ClientSettings(const std::string& rest,
                                                                         const std::string& socket) {
    return {{"rest_base_url", rest}, {"socket_url", socket}, {"ping_url", rest + "/ping"}, {"faq_url", rest + "/faq"}};
  }

 private:
  std::filesystem::path directory;
  std::uint16_t port = 0;
  std::unique_ptr<tarkamon::server::Server> server;
};

}  // namespace journey_test
