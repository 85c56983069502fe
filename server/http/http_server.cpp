#include "server/http/http_server.hpp"

#include <fmt/core.h>

#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/http/upgrade_handler.hpp"

namespace tarkamon::server::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kHeaderLimit = 16 * 1024;
constexpr auto kWriteTimeout = std::chrono::seconds(30);
constexpr auto kHandshakeTimeout = std::chrono::seconds(30);
constexpr auto kCloseTimeout = std::chrono::seconds(5);
constexpr auto kStopGrace = std::chrono::seconds(3);

// The path as the log shows it: bytes outside printable ASCII escaped, long paths cut.
std::string LoggablePath(std::string_view path) {
  constexpr std::size_t kMax = 200;
  std::string out;
  for (unsigned char c : path.substr(0, kMax)) {
    if (c > 0x20 && c < 0x7F)
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  if (path.size() > kMax) out += "...";
  return out;
}

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

bool IsHttpError(const beast::error_code& ec) {
  return &ec.category() == &bhttp::make_error_code(bhttp::error::bad_target).category();
}

class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void Shutdown() = 0;
};

// State shared by the listener and every connection; outlives both.
struct Shared {
  HttpServerOptions options;
  RequestHandler handler;
  RejectHandler reject;
  std::shared_ptr<UpgradeHandler> upgrade;

  std::mutex mutex;
  std::condition_variable allClosed;
  std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
  std::unordered_map<std::string, std::size_t> perAddress;  // open HTTP connections by peer address
  bool stopping = false;
  std::atomic<std::uint64_t> refusedPerAddress{0};

  // Counts a new connection of `address`; false when the address is at its cap (nothing counted then).
  bool Admit(const std::string& address) {
    std::lock_guard lock(mutex);
    auto& open = perAddress[address];
    if (open >= options.MaxConnectionsPerAddress) {
      if (open == 0) perAddress.erase(address);
      return false;
    }
    ++open;
    return true;
  }
  void Release(const std::string& address) {
    std::lock_guard lock(mutex);
    auto it = perAddress.find(address);
    if (it == perAddress.end()) return;
    if (--it->second == 0) perAddress.erase(it);
  }

  // False when the server is stopping: the connection should close at once.
  bool Add(SessionBase* session, std::weak_ptr<SessionBase> weak) {
    std::lock_guard lock(mutex);
    if (stopping) return false;
    sessions.emplace(session, std::move(weak));
    return true;
  }
  void Remove(SessionBase* session) {
    std::lock_guard lock(mutex);
    sessions.erase(session);
    if (sessions.empty()) allClosed.notify_all();
  }

  void LogRequest(std::string_view method, std::string_view path, int status, double ms, std::string_view peer) {
    engine::log::Write(options.RequestLogLevel, fmt::format("[http] method={} path={} status={} ms={:.2f} peer={}",
                                                            method.empty() ? "-" : method,
                                                            path.empty() ? "-" : LoggablePath(path), status, ms, peer));
  }
};

// One keep-alive connection: read a request, answer it, read the next. Derived supplies the stream (plain or TLS).
template <class Derived>
class Session : public SessionBase {
 public:
  Session(std::shared_ptr<Shared> shared, asio::any_io_executor executor, std::string remote)
      : shared(std::move(shared)), executor(std::move(executor)), remote(std::move(remote)) {}
  ~Session() override {
    shared->Remove(this);
    if (counted) shared->Release(remote);
  }

  void Shutdown() override {
    asio::dispatch(executor, [self = Self()] {
      self->stopping = true;
      // Only a connection waiting for its next request is cut; one being answered closes after the answer.
      if (self->reading) beast::get_lowest_layer(self->Me().Stream()).cancel();
    });
  }

 protected:
  Derived& Me() { return static_cast<Derived&>(*this); }
  std::shared_ptr<Derived> Self() { return Me().shared_from_this(); }

  // On the connection's strand, once the stream is ready for HTTP.
  void Begin() {
    if (!shared->Add(this, Self())) return Me().Close();
    DoRead();
  }

  void DoRead() {
    if (stopping) return Me().Close();
    parser.emplace();
    parser->body_limit(shared->options.MaxBodyBytes);
    parser->header_limit(kHeaderLimit);
    reading = true;
    beast::get_lowest_layer(Me().Stream()).expires_after(shared->options.IdleTimeout);
    bhttp::async_read(Me().Stream(), buffer, *parser, beast::bind_front_handler(&Session::OnRead, Self()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    reading = false;
    if (ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message) return Me().Close();
    if (ec == bhttp::error::body_limit) return Reject(413);
    if (ec && IsHttpError(ec)) return Reject(400);
    if (ec) return Me().Close();  // time-out, reset, cancelled by Shutdown

    auto& message = parser->get();
    // HTTP/1.1 makes the Host field mandatory and single; a request without one, or with two (which two readers
    // of it may take differently), is not readable HTTP. Two fields or one with a list are both refused.
    auto hosts = message.equal_range(bhttp::field::host);
    auto hostCount = std::distance(hosts.first, hosts.second);
    if (message.version() >= 11 && hostCount == 0) return Reject(400);
    if (hostCount > 1 || (hostCount == 1 && hosts.first->value().find(',') != beast::string_view::npos))
      return Reject(400);
    std::string_view target(message.target().data(), message.target().size());
    std::string_view path = PathOf(target);
    if (shared->upgrade && beast::websocket::is_upgrade(message) && shared->upgrade->Accepts(path)) {
      beast::get_lowest_layer(Me().Stream()).expires_never();
      if (counted) shared->Release(remote);
      counted = false;
      shared->upgrade->Upgrade(Me().ReleaseStream(), parser->release(), remote);
      return;
    }

    Request request;
    request.Method = std::string(message.method_string());
    request.Path = std::string(path);
    if (path.size() < target.size()) request.Query = std::string(target.substr(path.size() + 1));
    request.Headers.reserve(8);
    for (const auto& field : message) {
      std::string name(field.name_string());
      for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      request.Headers.emplace_back(std::move(name), std::string(field.value()));
    }
    request.Body = std::move(message.body());
    request.RemoteAddress = remote;
    bool keepAlive = message.keep_alive();
    unsigned version = message.version();

    auto start = std::chrono::steady_clock::now();
    Response answer;
    try {
      answer = shared->handler(request);
    } catch (const std::exception& e) {
      engine::log::Error("[http] handler failed: {}", e.what());
      answer = shared->reject(500);
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    shared->LogRequest(request.Method, request.Path, answer.Status, ms, remote);
    Write(std::move(answer), keepAlive, version);
  }

  // Answers a request that cannot be read any further and closes the connection after the answer.
  void Reject(int status) {
    std::string method, path;
    if (parser && parser->is_header_done()) {
      method = std::string(parser->get().method_string());
      auto target = parser->get().target();
      path = std::string(PathOf(std::string_view(target.data(), target.size())));
    }
    Response answer = shared->reject(status);
    shared->LogRequest(method, path, answer.Status, 0.0, remote);
    Write(std::move(answer), false, 11);
  }

  void Write(Response answer, bool keepAlive, unsigned version) {
    response.emplace();
    response->version(version);
    response->result(static_cast<unsigned>(answer.Status));
    response->set(bhttp::field::server, "tarkamon-server");
    response->set(bhttp::field::content_type, answer.ContentType);
    response->set(bhttp::field::cache_control, "no-store");
    for (const auto& [name, value] : answer.Headers) response->set(name, value);
    response->body() = std::move(answer.Body);
    response->keep_alive(keepAlive && !stopping);
    response->prepare_payload();
    beast::get_lowest_layer(Me().Stream()).expires_after(kWriteTimeout);
    bhttp::async_write(Me().Stream(), *response, beast::bind_front_handler(&Session::OnWrite, Self()));
  }

  void OnWrite(beast::error_code ec, std::size_t) {
    bool close = ec || !response->keep_alive();
    response.reset();
    if (close) return Me().Close();
    DoRead();
  }

  std::shared_ptr<Shared> shared;
  asio::any_io_executor executor;
  std::string remote;
  beast::flat_buffer buffer;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser;
  std::optional<bhttp::response<bhttp::string_body>> response;
  bool reading = false;
  bool stopping = false;

 public:
  bool counted = true;  // in Shared::perAddress until it ends or is upgraded
};

class PlainSession final : public Session<PlainSession>, public std::enable_shared_from_this<PlainSession> {
 public:
  PlainSession(tcp::socket&& socket, std::shared_ptr<Shared> shared, std::string remote)
      : Session(std::move(shared), socket.get_executor(), std::move(remote)), stream(std::move(socket)) {}

  void Run() {
    asio::dispatch(executor, [self = shared_from_this()] { self->Begin(); });
  }

  beast::tcp_stream& Stream() { return stream; }
  beast::tcp_stream ReleaseStream() { return std::move(stream); }
  void Close() {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  }

 private:
  beast::tcp_stream stream;
};

class TlsSession final : public Session<TlsSession>, public std::enable_shared_from_this<TlsSession> {
 public:
  TlsSession(tcp::socket&& socket, asio::ssl::context& context, std::shared_ptr<Shared> shared, std::string remote)
      : Session(std::move(shared), socket.get_executor(), std::move(remote)), stream(std::move(socket), context) {}

  void Run() {
    asio::dispatch(executor, [self = shared_from_this()] {
      beast::get_lowest_layer(self->stream).expires_after(kHandshakeTimeout);
      self->stream.async_handshake(asio::ssl::stream_base::server,
                                   beast::bind_front_handler(&TlsSession::OnHandshake, self));
    });
  }

  TlsStream& Stream() { return stream; }
  TlsStream ReleaseStream() { return std::move(stream); }
  void Close() {
    // A stopping server does not wait for peers to acknowledge the TLS close.
    if (stopping) return beast::get_lowest_layer(stream).close();
    beast::get_lowest_layer(stream).expires_after(kCloseTimeout);
    stream.async_shutdown(
        [self = shared_from_this()](beast::error_code) { beast::get_lowest_layer(self->stream).close(); });
  }

 private:
  void OnHandshake(beast::error_code ec) {
    if (ec) return;
    Begin();
  }

  TlsStream stream;
};

}  // namespace

// --- Listener ------------------------------------------------------------------------------------------------

struct HttpServer::Impl {
  // Declared first, so it outlives the connections that the io_context still holds when it is destroyed.
  std::optional<asio::ssl::context> tls;
  asio::io_context ioc;
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::optional<tcp::acceptor> acceptor;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
  bool running = false;
  bool stopped = false;

  std::optional<asio::steady_timer> pause;
  std::atomic<std::uint64_t> acceptFailures{0};
  std::atomic<std::uint64_t> acceptFailureLines{0};
  std::uint64_t failuresSinceLine = 0;  // acceptor strand only
  std::optional<std::chrono::steady_clock::time_point> lastLine;

  // A failed accept (out of file handles, most often): wait before the next try instead of spinning on it, and
  // say so at most once per interval.
  void AcceptFailed(const beast::error_code& ec) {
    ++acceptFailures;
    ++failuresSinceLine;
    auto now = std::chrono::steady_clock::now();
    const auto& options = shared->options;
    if (!lastLine || now - *lastLine >= options.AcceptLogInterval) {
      engine::log::Warning("[http] accept failed {} times since the last report: {}; pausing {} ms between tries",
                           failuresSinceLine, ec.message(), options.AcceptBackoff.count());
      ++acceptFailureLines;
      failuresSinceLine = 0;
      lastLine = now;
    }
    if (!pause) pause.emplace(acceptor->get_executor());
    pause->expires_after(options.AcceptBackoff);
    pause->async_wait([this](const beast::error_code& waited) {
      if (waited || !acceptor->is_open()) return;
      Accept();
    });
  }

  void Accept() {
    acceptor->async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
        return AcceptFailed(ec);
      }
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      auto peer = socket.remote_endpoint(ignored);
      std::string remote = ignored ? std::string("-") : peer.address().to_string();
      if (!shared->Admit(remote)) {
        ++shared->refusedPerAddress;
        socket.close(ignored);
        return Accept();
      }
      if (tls)
        std::make_shared<TlsSession>(std::move(socket), *tls, shared, std::move(remote))->Run();
      else
        std::make_shared<PlainSession>(std::move(socket), shared, std::move(remote))->Run();
      Accept();
    });
  }
};

HttpServer::HttpServer(HttpServerOptions options, RequestHandler handler, RejectHandler reject)
    : impl(std::make_unique<Impl>()) {
  impl->shared->options = std::move(options);
  impl->shared->handler = std::move(handler);
  impl->shared->reject = std::move(reject);
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::SetUpgradeHandler(std::shared_ptr<UpgradeHandler> upgrade) {
  if (impl->running || impl->stopped) throw std::logic_error("SetUpgradeHandler must come before Start");
  impl->shared->upgrade = std::move(upgrade);
}

void HttpServer::Start() {
  if (impl->running) return;
  if (impl->stopped) throw std::logic_error("a stopped server does not start again");
  const auto& options = impl->shared->options;
  if (options.Tls) {
    try {
      impl->tls.emplace(asio::ssl::context::tls_server);
      impl->tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
      impl->tls->use_certificate_chain_file(options.Tls->CertificateChain.string());
      impl->tls->use_private_key_file(options.Tls->PrivateKey.string(), asio::ssl::context::pem);
    } catch (const std::exception& e) {
      throw std::runtime_error(fmt::format("cannot use the TLS certificate or key: {}", e.what()));
    }
  }
  beast::error_code ec;
  auto address = asio::ip::make_address(options.BindAddress, ec);
  if (ec) throw std::runtime_error(fmt::format("invalid listen address '{}'", options.BindAddress));
  tcp::endpoint endpoint(address, options.Port);
  impl->acceptor.emplace(asio::make_strand(impl->ioc));
  auto& acceptor = *impl->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    impl->acceptor.reset();
    throw std::runtime_error(
        fmt::format("cannot listen on {}:{}: {}", options.BindAddress, options.Port, ec.message()));
  }
  impl->port = acceptor.local_endpoint().port();
  impl->running = true;
  impl->Accept();
  int count = std::max(1, options.Threads);
  for (int i = 0; i < count; ++i) {
    impl->threads.emplace_back([this] {
      for (;;) {
        try {
          impl->ioc.run();
          return;
        } catch (const std::exception& e) {
          engine::log::Error("[http] worker failed: {}", e.what());
        }
      }
    });
  }
}

void HttpServer::Stop() {
  if (!impl->running) return;
  impl->running = false;
  impl->stopped = true;
  asio::post(impl->acceptor->get_executor(), [impl = impl.get()] {
    beast::error_code ignored;
    impl->acceptor->close(ignored);
    if (impl->pause) impl->pause->cancel();
  });
  auto& shared = *impl->shared;
  std::vector<std::shared_ptr<SessionBase>> live;
  {
    std::lock_guard lock(shared.mutex);
    shared.stopping = true;
    for (auto& [session, weak] : shared.sessions)
      if (auto s = weak.lock()) live.push_back(std::move(s));
  }
  if (shared.upgrade) shared.upgrade->Shutdown();
  for (auto& session : live) session->Shutdown();
  live.clear();
  {
    std::unique_lock lock(shared.mutex);
    shared.allClosed.wait_for(lock, kStopGrace, [&] { return shared.sessions.empty(); });
  }
  impl->ioc.stop();
  for (auto& thread : impl->threads) thread.join();
  impl->threads.clear();
}

std::uint16_t HttpServer::Port() const { return impl->port; }

bool HttpServer::UsesTls() const { return impl->shared->options.Tls.has_value(); }

HttpServer::Counters HttpServer::Totals() const {
  return Counters{impl->acceptFailures.load(), impl->shared->refusedPerAddress.load(), impl->acceptFailureLines.load()};
}

}  // namespace tarkamon::server::http
