#include "server/app/server.hpp"

#include <fmt/core.h>

#include <system_error>

#include "engine/store/paths.hpp"
#include "server/api/api.hpp"
#include "server/auth/code_sink.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/common/secrets.hpp"
#include "server/player/player_store.hpp"
#include "server/shop/shop_service.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server {
namespace {

std::filesystem::path DataDirectoryOf(const ServerOptions& options) {
  if (!options.DataDirectory.empty()) return options.DataDirectory;
  auto parent = options.DatabaseFile.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

std::filesystem::path CatalogueOf(const ServerOptions& options) {
  if (!options.CatalogueFile.empty()) return options.CatalogueFile;
  return engine::paths::AssetsDirectory() / "catalogue" / "catalogue.json";
}

http::HttpServerOptions HttpOptionsOf(const ServerOptions& options) {
  http::HttpServerOptions http;
  http.BindAddress = options.BindAddress;
  http.Port = options.Port;
  http.Threads = options.Threads;
  http.MaxBodyBytes = options.MaxBodyBytes;
  http.MaxConnectionsPerAddress = options.MaxConnectionsPerAddress;
  http.Tls = options.Tls;
  http.RequestLogLevel = options.RequestLogLevel;
  return http;
}

std::filesystem::path Prepared(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace

struct Server::Impl {
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        dataDirectory(Prepared(DataDirectoryOf(options))),
        codeFile(dataDirectory / "auth-codes.txt"),
        env(options.Clock, options.Random, options.Fault),
        db(options.DatabaseFile),
        catalogue(Catalogue::Load(CatalogueOf(options))),
        sink(codeFile, env.Now() + options.Auth.CodeValidity),
        players(db, catalogue, env),
        auth(db, catalogue, env, options.Auth, sink,
             LoadOrCreateCodeKey(options.CodeKeyFile.empty() ? dataDirectory / "code-key.txt" : options.CodeKeyFile,
                                 env.Random())),
        shop(db, catalogue, env),
        api(ApiServices{auth, players, shop, options.Version, {}, options.InventoryReset}),
        http(
            HttpOptionsOf(options), [this](const http::Request& r) { return api.Handle(r); }, &Api::Reject) {
    if (!options.Matches) return;
    live::LiveOptions liveOptions = options.Live;
    if (!liveOptions.Clock) liveOptions.Clock = options.Clock;
    if (!liveOptions.Random) liveOptions.Random = options.Random;
    live = std::make_unique<live::LiveService>(std::move(liveOptions), live::LiveParts{auth, players, db, catalogue});
    live->AttachTo(http);
    api.SetActiveGame([service = live.get()](const std::string& userId) { return service->ActiveGame(userId); });
  }

  ServerOptions options;
  std::filesystem::path dataDirectory;
  std::filesystem::path codeFile;
  Environment env;
  storage::Database db;
  Catalogue catalogue;
  FileCodeSink sink;
  PlayerStore players;
  AuthService auth;
  ShopService shop;
  Api api;
  http::HttpServer http;
  // Destroyed first: its threads use everything above.
  std::unique_ptr<live::LiveService> live;
};

Server::Server(ServerOptions options) {
  if (options.DatabaseFile.empty()) throw std::invalid_argument("the server needs a database file");
  auto dbDir = options.DatabaseFile.parent_path();
  if (!dbDir.empty()) Prepared(dbDir);
  impl = std::make_unique<Impl>(std::move(options));
}

Server::~Server() { Stop(); }

void Server::Start() {
  impl->http.Start();
  engine::log::Info("[server] listening on {} (database {}, version {})", BaseUrl(),
                    impl->options.DatabaseFile.string(), impl->options.Version);
}

void Server::Stop() {
  if (!impl) return;
  impl->http.Stop();
  if (impl->live) impl->live->Stop();
}

std::uint16_t Server::Port() const { return impl->http.Port(); }

std::string Server::BaseUrl() const {
  std::string host = impl->options.BindAddress;
  if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
  if (host == "::") host = "[::1]";
  return fmt::format("{}://{}:{}", impl->http.UsesTls() ? "https" : "http", host, Port());
}

const std::filesystem::path& Server::CodeFile() const { return impl->codeFile; }
http::HttpServer& Server::Http() { return impl->http; }
Api& Server::Rest() { return impl->api; }
storage::Database& Server::Database() { return impl->db; }
const Catalogue& Server::Items() const { return impl->catalogue; }
PlayerStore& Server::Players() { return impl->players; }
AuthService& Server::Auth() { return impl->auth; }
ShopService& Server::Shop() { return impl->shop; }
live::LiveService* Server::Live() { return impl->live.get(); }

// --- Embedded ------------------------------------------------------------------------------------------------

EmbeddedServer::EmbeddedServer(std::unique_ptr<Server> s) : server(std::move(s)), baseUrl(server->BaseUrl()) {}
EmbeddedServer::EmbeddedServer(EmbeddedServer&&) noexcept = default;
EmbeddedServer& EmbeddedServer::operator=(EmbeddedServer&& other) noexcept {
  if (this != &other) {
    Stop();
    server = std::move(other.server);
    baseUrl = std::move(other.baseUrl);
  }
  return *this;
}
EmbeddedServer::~EmbeddedServer() { Stop(); }

void EmbeddedServer::Stop() {
  if (server) server->Stop();
}

EmbeddedServer StartEmbedded(ServerOptions options) {
  options.BindAddress = "127.0.0.1";
  options.Port = 0;
  if (options.DatabaseFile.empty())
    options.DatabaseFile = engine::paths::DataDirectory() / "server" / "tarkamon-server.db";
  auto server = std::make_unique<Server>(std::move(options));
  server->Start();
  return EmbeddedServer(std::move(server));
}

}  // namespace tarkamon::server
