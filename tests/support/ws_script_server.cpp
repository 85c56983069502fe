#include "support/ws_script_server.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace testing_support {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

struct Connection;

struct WsScriptServer::Impl : std::enable_shared_from_this<WsScriptServer::Impl> {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;
  mutable std::mutex mutex;
  Script script;
  std::vector<std::string> received;
  std::map<std::string, std::string> lastHeaders;
  std::set<std::shared_ptr<Connection>> connections;
  int accepted = 0;

  void Accept();
};

struct Connection : std::enable_shared_from_this<Connection> {
  explicit Connection(tcp::socket s, WsScriptServer::Impl* o)
      : socket(std::move(s)), owner(o), timer(socket.get_executor()) {}

  tcp::socket socket;
  // Raw: the server joins its thread before it goes, and pending handlers must not keep it alive (a cycle).
  WsScriptServer::Impl* owner;
  std::unique_ptr<ws::stream<tcp::socket>> stream;
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  asio::steady_timer timer;
  std::vector<std::pair<std::string, bool>> outbox;  // frame, sent as binary
  bool writing = false;

  void Start() {
    auto self = shared_from_this();
    http::async_read(socket, buffer, request, [self](beast::error_code ec, size_t) {
      if (ec) return;
      WsScriptServer::Script script;
      {
        std::lock_guard lock(self->owner->mutex);
        script = self->owner->script;
        self->owner->lastHeaders.clear();
        for (auto& f : self->request) self->owner->lastHeaders[std::string(f.name_string())] = std::string(f.value());
      }
      self->timer.expires_after(std::chrono::milliseconds(script.handshakeDelayMs));
      self->timer.async_wait([self, script](beast::error_code) { self->Answer(script); });
    });
  }

  void Answer(const WsScriptServer::Script& script) {
    auto self = shared_from_this();
    int status = script.refuseStatus;
    if (!status && !script.requiredPath.empty() && std::string(request.target()) != script.requiredPath) status = 404;
    if (status || !ws::is_upgrade(request)) {
      auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status ? status : 400),
                                                                     request.version());
      res->body() = "refused";
      res->prepare_payload();
      http::async_write(socket, *res, [self, res](beast::error_code, size_t) {
        beast::error_code ignored;
        self->socket.shutdown(tcp::socket::shutdown_both, ignored);
      });
      return;
    }
    stream = std::make_unique<ws::stream<tcp::socket>>(std::move(socket));
    stream->async_accept(request, [self, script](beast::error_code ec) {
      if (ec) return;
      {
        std::lock_guard lock(self->owner->mutex);
        ++self->owner->accepted;
        self->owner->connections.insert(self);
      }
      if (script.dropOnAccept) return self->Drop();
      self->buffer.clear();
      self->Read();
    });
  }

  void Read() {
    auto self = shared_from_this();
    stream->async_read(buffer, [self](beast::error_code ec, size_t) {
      if (ec) return self->Forget();
      std::string text = beast::buffers_to_string(self->buffer.data());
      self->buffer.consume(self->buffer.size());
      bool pong = false;
      {
        std::lock_guard lock(self->owner->mutex);
        self->owner->received.push_back(text);
        pong = self->owner->script.answerPings && text.find("\"type\":\"ping\"") != std::string::npos;
      }
      if (pong) self->Write("{\"type\":\"pong\"}");
      self->Read();
    });
  }

  void Write(std::string text, bool binary = false) {
    outbox.emplace_back(std::move(text), binary);
    if (!writing) WriteNext();
  }

  void WriteNext() {
    if (outbox.empty() || !stream) {
      writing = false;
      return;
    }
    writing = true;
    auto self = shared_from_this();
    auto text = std::make_shared<std::string>(std::move(outbox.front().first));
    stream->binary(outbox.front().second);
    outbox.erase(outbox.begin());
    stream->async_write(asio::buffer(*text), [self, text](beast::error_code ec, size_t) {
      if (ec) return self->Forget();
      self->WriteNext();
    });
  }

  void Close(int code) {
    auto self = shared_from_this();
    stream->async_close(ws::close_reason(static_cast<std::uint16_t>(code)),
                        [self](beast::error_code) { self->Forget(); });
  }

  void Drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(*stream).shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(*stream).close(ignored);
    Forget();
  }

  void Forget() {
    std::lock_guard lock(owner->mutex);
    owner->connections.erase(shared_from_this());
  }
};

void WsScriptServer::Impl::Accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec) return;
    std::make_shared<Connection>(std::move(socket), this)->Start();
    Accept();
  });
}

WsScriptServer::WsScriptServer(Script script) : impl(std::make_shared<Impl>()) {
  impl->script = script;
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  impl->acceptor.open(ep.protocol());
  impl->acceptor.set_option(asio::socket_base::reuse_address(true));
  impl->acceptor.bind(ep);
  impl->acceptor.listen();
  impl->Accept();
  Impl* i = impl.get();
  impl->thread = std::thread([i] { i->io.run(); });
}

WsScriptServer::~WsScriptServer() {
  Impl* i = impl.get();
  asio::post(i->io, [i] {
    beast::error_code ignored;
    i->acceptor.close(ignored);
    std::set<std::shared_ptr<Connection>> all;
    {
      std::lock_guard lock(i->mutex);
      all = i->connections;
    }
    for (auto& c : all)
      if (c->stream) beast::get_lowest_layer(*c->stream).close(ignored);
  });
  i->io.stop();
  if (i->thread.joinable()) i->thread.join();
  std::lock_guard lock(i->mutex);
  i->connections.clear();  // break the connection → owner cycle
}

int WsScriptServer::Port() const { return impl->acceptor.local_endpoint().port(); }

std::string WsScriptServer::Url(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(Port()) + path;
}

void WsScriptServer::SetScript(Script script) {
  std::lock_guard lock(impl->mutex);
  impl->script = script;
}

namespace {
template <class F>
void ForEachConnection(const std::shared_ptr<WsScriptServer::Impl>& shared, F f) {
  WsScriptServer::Impl* i = shared.get();
  asio::post(i->io, [i, f] {
    std::set<std::shared_ptr<Connection>> all;
    {
      std::lock_guard lock(i->mutex);
      all = i->connections;
    }
    for (auto& c : all) f(*c);
  });
}
}  // namespace

void WsScriptServer::SendToAll(const std::string& text) {
  ForEachConnection(impl, [text](Connection& c) { c.Write(text); });
}

void WsScriptServer::SendBinaryToAll(const std::string& bytes) {
  ForEachConnection(impl, [bytes](Connection& c) { c.Write(bytes, true); });
}

void WsScriptServer::CloseAll(int code) {
  ForEachConnection(impl, [code](Connection& c) { c.Close(code); });
}

void WsScriptServer::DropAll() {
  ForEachConnection(impl, [](Connection& c) { c.Drop(); });
}

int WsScriptServer::Accepted() const {
  std::lock_guard lock(impl->mutex);
  return impl->accepted;
}

int WsScriptServer::OpenConnections() const {
  std::lock_guard lock(impl->mutex);
  return static_cast<int>(impl->connections.size());
}

std::vector<std::string> WsScriptServer::Received() const {
  std::lock_guard lock(impl->mutex);
  return impl->received;
}

std::map<std::string, std::string> WsScriptServer::LastRequestHeaders() const {
  std::lock_guard lock(impl->mutex);
  return impl->lastHeaders;
}

bool WsScriptServer::WaitFor(const std::function<bool()>& pred, int timeoutMs) const {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return pred();
}

int UnusedLocalPort() {
  asio::io_context io;
  tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  int port = a.local_endpoint().port();
  a.close();
  return port;
}

}  // namespace testing_support
