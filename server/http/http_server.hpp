// The service's HTTP/1.1 listener (Boost.Beast, kept inside http_server.cpp): keep-alive connections on one port,
// plain or TLS, each request handed to one handler and logged as
//   [http] method=GET path=/account status=200 ms=0.42 peer=127.0.0.1
// (the path only: no query, no header, no body is ever logged).
//
// Bodies over MaxBodyBytes and unreadable requests never reach the handler: the reject handler answers them (413
// and 400) and the connection closes. A WebSocket upgrade request whose path an UpgradeHandler accepts is handed
// over with its connection (see upgrade_handler.hpp); every other request, upgrade or not, goes to the handler.
//
// Stop() is graceful: no new connections, idle connections close, a request being handled is answered first.
//
// Under pressure: an address holds at most MaxConnectionsPerAddress HTTP connections at once (a further one is
// closed at once, without an answer; a connection upgraded to WebSocket leaves the count). When accepting fails
// (out of file handles, memory), the listener pauses AcceptBackoff before it tries again and logs the condition
// at most once per AcceptLogInterval, with the number of failures since the last line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/log/log.hpp"
#include "server/http/http_types.hpp"

namespace tarkamon::server::http {

class UpgradeHandler;

struct TlsFiles {
  std::filesystem::path CertificateChain;  // PEM
  std::filesystem::path PrivateKey;        // PEM
};

struct HttpServerOptions {
  std::string BindAddress = "127.0.0.1";
  std::uint16_t Port = 0;  // 0: an ephemeral port, see Port()
  int Threads = 1;
  std::size_t MaxBodyBytes = 64 * 1024;
  std::optional<TlsFiles> Tls;
  std::chrono::seconds IdleTimeout{30};
  engine::log::Level RequestLogLevel = engine::log::Level::Info;
  std::size_t MaxConnectionsPerAddress = 256;
  std::chrono::milliseconds AcceptBackoff{100};
  std::chrono::seconds AcceptLogInterval{10};
};

using RequestHandler = std::function<Response(const Request&)>;
// The answer to a request refused before its handler: 413 (body too large) or 400 (not readable HTTP).
using RejectHandler = std::function<Response(int status)>;

class HttpServer {
 public:
  HttpServer(HttpServerOptions options, RequestHandler handler, RejectHandler reject);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Before Start(): requests to upgrade to WebSocket on the paths it accepts go to it.
  void SetUpgradeHandler(std::shared_ptr<UpgradeHandler> upgrade);

  // Binds, listens and starts the threads; raises std::runtime_error when the address cannot be bound or the TLS
  // files cannot be used. A server runs once: Start after Stop raises std::logic_error.
  void Start();
  void Stop();

  std::uint16_t Port() const;
  bool UsesTls() const;

  struct Counters {
    std::uint64_t AcceptFailures = 0;      // accept calls that failed
    std::uint64_t RefusedPerAddress = 0;   // connections closed for the per-address cap
    std::uint64_t AcceptFailureLines = 0;  // log lines written about failed accepts
  };
  Counters Totals() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace tarkamon::server::http
