// The whole stand-in backend in one object: database, catalogue, sign-in, player data, shop and the REST interface
// on one HTTP port, and the live side on the same port (the socket "/ws", matchmaking with bots, the matches and
// GET "/game/active"). Run standalone by tarkamon-server, embedded by the client (StartEmbedded) and by the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/log/log.hpp"
#include "server/auth/auth_service.hpp"
#include "server/common/environment.hpp"
#include "server/http/http_server.hpp"
#include "server/live/live_service.hpp"

namespace engine {
class ClockSource;
}

namespace tarkamon::server {

class Api;
class Catalogue;
class PlayerStore;
class ShopService;
namespace storage {
class Database;
}

struct ServerOptions {
  std::string BindAddress = "127.0.0.1";
  std::uint16_t Port = 0;               // 0: an ephemeral port
  std::filesystem::path DatabaseFile;   // StartEmbedded: <data directory>/server/tarkamon-server.db when empty
  std::filesystem::path DataDirectory;  // the code file goes here; empty: the database file's directory
  // The key sign-in codes are hashed with, kept out of the database; made when missing. Empty:
  // <data directory>/code-key.txt.
  std::filesystem::path CodeKeyFile;
  std::filesystem::path CatalogueFile;  // empty: <assets>/catalogue/catalogue.json
  std::optional<http::TlsFiles> Tls;    // serve HTTPS with this certificate and key
  std::string Version = "v0.2-beta";    // what GET "/version" answers
  int Threads = 1;
  std::size_t MaxBodyBytes = 64 * 1024;        // larger bodies are answered 413 with code 2001
  std::size_t MaxConnectionsPerAddress = 256;  // open HTTP connections of one peer address
  engine::log::Level RequestLogLevel = engine::log::Level::Info;
  AuthSettings Auth;
  const engine::ClockSource* Clock = nullptr;  // null: the process clock
  RandomSource* Random = nullptr;              // null: libsodium
  FaultHook Fault;                             // tests only
  // POST "/inventory/reset" takes every item and gives the starter kit's again (tests and demos); off by default,
  // since a reset must never let a player buy again what is given once.
  bool InventoryReset = false;
  // The live side; off: REST only. Its Clock and Random, when null, are the two above.
  bool Matches = true;
  live::LiveOptions Live;
};

class Server {
 public:
  // Opens and migrates the database, reads the catalogue (and for the live side the question bank and the maps);
  // raises on any failure (nothing is listening yet).
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens; raises when the address cannot be bound.
  void Start();
  // Graceful: stops accepting, answers what is in flight, closes the connections. Also done by the destructor.
  void Stop();

  std::uint16_t Port() const;
  // "http://127.0.0.1:PORT" (https with TLS); the loopback address stands for a wildcard bind address.
  std::string BaseUrl() const;
  // The development code sink's file: "<phone> <code>" per line.
  const std::filesystem::path& CodeFile() const;

  // For the parts of the service that join later (matches, WebSocket), before Start: Http().SetUpgradeHandler and
  // Rest().SetActiveGame.
  http::HttpServer& Http();
  Api& Rest();
  storage::Database& Database();
  const Catalogue& Items() const;
  PlayerStore& Players();
  AuthService& Auth();
  ShopService& Shop();
  // The live side; null when ServerOptions::Matches is off.
  live::LiveService* Live();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// The service running in the client's own process, on 127.0.0.1 with an ephemeral port and its own thread. It
// stops when Stop() is called or the handle ends.
class EmbeddedServer {
 public:
  explicit EmbeddedServer(std::unique_ptr<Server> server);
  EmbeddedServer(EmbeddedServer&&) noexcept;
  EmbeddedServer& operator=(EmbeddedServer&&) noexcept;
  ~EmbeddedServer();

  // "http://127.0.0.1:PORT", without a trailing "/".
  const std::string& BaseUrl() const { return baseUrl; }
  void Stop();
  Server& Service() { return *server; }

 private:
  std::unique_ptr<Server> server;
  std::string baseUrl;
};

// Starts the service embedded: BindAddress and Port are replaced by 127.0.0.1 and an ephemeral port, and an empty
// DatabaseFile becomes <engine data directory>/server/tarkamon-server.db. Raises when it cannot start.
EmbeddedServer StartEmbedded(ServerOptions options = {});

}  // namespace tarkamon::server
