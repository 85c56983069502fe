// Beast lives only in this translation unit: it is heavy to compile.
#include "engine/net/websocket/websocket_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cassert>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "engine/log/log.hpp"

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

struct ParsedUrl {
  bool secure = false;
  std::string host, port, target;
};

std::optional<ParsedUrl> ParseUrl(const std::string& url) {
  ParsedUrl u;
  std::string rest;
  if (url.rfind("ws://", 0) == 0) {
    rest = url.substr(5);
  } else if (url.rfind("wss://", 0) == 0) {
    u.secure = true;
    rest = url.substr(6);
  } else {
    return std::nullopt;
  }
  size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  u.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (authority.empty()) return std::nullopt;
  size_t colon = authority.rfind(':');
  if (colon != std::string::npos && authority.find(']') == std::string::npos) {
    u.host = authority.substr(0, colon);
    u.port = authority.substr(colon + 1);
  } else {
    u.host = authority;
    u.port = u.secure ? "443" : "80";
  }
  if (u.host.empty() || u.port.empty()) return std::nullopt;
  return u;
}

std::chrono::steady_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

// --- Shared state between the network thread and the owner ---------------------------------------------------

struct QueuedEvent {
  enum Kind { Open, Error, Close, Message, SendDone } kind;
  std::string text;
  int code = 0;
  std::function<void(const std::string&)> done;
};

struct WebSocketClient::Impl : std::enable_shared_from_this<WebSocketClient::Impl> {
  std::string url;
  Headers headers;
  WebSocketOptions options;
  std::atomic<WebSocketState>* state = nullptr;
  std::atomic<size_t>* receiveCapacity = nullptr;

  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::thread thread;
  bool started = false;

  mutable std::mutex mutex;
  std::deque<QueuedEvent> events;
  bool closeReported = false;
  bool dispatching = false;  // owner thread only

  // Network-thread state.
  asio::ssl::context tls{asio::ssl::context::tls_client};
  std::variant<std::monostate, std::unique_ptr<ws::stream<beast::tcp_stream>>,
               std::unique_ptr<ws::stream<beast::ssl_stream<beast::tcp_stream>>>>
      stream;
  tcp::resolver resolver{io};
  beast::flat_buffer readBuffer;
  struct Pending {
    std::string text;
    std::function<void(const std::string&)> done;
  };
  std::deque<Pending> writes;
  bool writing = false;
  bool open = false;

  void Push(QueuedEvent e) {
    std::lock_guard lock(mutex);
    if (e.kind == QueuedEvent::Close) {
      if (closeReported) return;
      closeReported = true;
    }
    events.push_back(std::move(e));
  }

  void Fail(const std::string& what) {
    open = false;
    state->store(WebSocketState::Closed);
    Push({QueuedEvent::Error, what});
    Push({QueuedEvent::Close, {}, 1006});
    FailPendingWrites("connection closed");
  }

  void FailPendingWrites(const std::string& why) {
    for (auto& w : writes)
      if (w.done) Push({QueuedEvent::SendDone, why, 0, std::move(w.done)});
    writes.clear();
    writing = false;
  }

  template <class F>
  void WithStream(F&& f) {
    std::visit(
        [&](auto& s) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(s)>, std::monostate>) f(*s);
        },
        stream);
  }

  void Start() {
    auto parsed = ParseUrl(url);
    if (!parsed) {
      Fail("invalid WebSocket address");
      return;
    }
    if (parsed->secure) {
      tls.set_verify_mode(asio::ssl::verify_peer);
      boost::system::error_code ec;
      if (options.caFile.empty())
        tls.set_default_verify_paths(ec);
      else
        tls.load_verify_file(options.caFile, ec);
      if (ec) {
        Fail("cannot load trusted certificates: " + ec.message());
        return;
      }
      auto s = std::make_unique<ws::stream<beast::ssl_stream<beast::tcp_stream>>>(asio::make_strand(io), tls);
      if (!SSL_set_tlsext_host_name(s->next_layer().native_handle(), parsed->host.c_str())) {
        Fail("cannot set the TLS server name");
        return;
      }
      s->next_layer().set_verify_callback(asio::ssl::host_name_verification(parsed->host));
      stream = std::move(s);
    } else {
      stream = std::make_unique<ws::stream<beast::tcp_stream>>(asio::make_strand(io));
    }
    auto self = shared_from_this();
    resolver.async_resolve(parsed->host, parsed->port,
                           [self, p = *parsed](beast::error_code ec, tcp::resolver::results_type results) {
                             if (ec) return self->Fail("cannot resolve " + p.host + ": " + ec.message());
                             self->ConnectTcp(p, results);
                           });
  }

  void ConnectTcp(const ParsedUrl& p, const tcp::resolver::results_type& results) {
    auto self = shared_from_this();
    WithStream([&](auto& s) {
      auto& tcpStream = beast::get_lowest_layer(s);
      tcpStream.expires_after(Seconds(options.connectTimeoutSeconds));
      tcpStream.async_connect(results, [self, p](beast::error_code ec, const tcp::endpoint&) {
        if (ec) return self->Fail("cannot connect to " + p.host + ":" + p.port + ": " + ec.message());
        self->Handshake(p);
      });
    });
  }

  void Handshake(const ParsedUrl& p) {
    auto self = shared_from_this();
    if (auto* tlsStream = std::get_if<2>(&stream)) {
      auto& s = **tlsStream;
      beast::get_lowest_layer(s).expires_after(Seconds(options.handshakeTimeoutSeconds));
      s.next_layer().async_handshake(asio::ssl::stream_base::client, [self, p](beast::error_code ec) {
        if (ec) return self->Fail("TLS handshake failed: " + ec.message());
        self->Upgrade(p);
      });
    } else {
      Upgrade(p);
    }
  }

  void Upgrade(const ParsedUrl& p) {
    auto self = shared_from_this();
    WithStream([&](auto& s) {
      beast::get_lowest_layer(s).expires_after(Seconds(options.handshakeTimeoutSeconds));
      s.read_message_max(options.maxMessageBytes);
      auto hdrs = headers;
      s.set_option(ws::stream_base::decorator([hdrs](ws::request_type& req) {
        req.set(beast::http::field::user_agent, "tarkamon");
        for (auto& [k, v] : hdrs) req.set(k, v);
      }));
      std::string hostHeader = p.host;
      if (!((p.secure && p.port == "443") || (!p.secure && p.port == "80"))) hostHeader += ":" + p.port;
      s.async_handshake(hostHeader, p.target, [self, &s](beast::error_code ec) {
        if (ec) return self->Fail("WebSocket handshake failed: " + ec.message());
        // The link's liveness is the owner's business (pings); no idle time-out here.
        beast::get_lowest_layer(s).expires_never();
        s.set_option(
            ws::stream_base::timeout{Seconds(self->options.handshakeTimeoutSeconds), ws::stream_base::none(), false});
        s.text(true);
        self->open = true;
        self->state->store(WebSocketState::Open);
        self->Push({QueuedEvent::Open});
        self->Read();
        self->WriteNext();
      });
    });
  }

  void Read() {
    auto self = shared_from_this();
    WithStream([&](auto& s) {
      s.async_read(readBuffer, [self, &s](beast::error_code ec, size_t) {
        if (ec == ws::error::closed) {
          self->open = false;
          self->state->store(WebSocketState::Closed);
          self->FailPendingWrites("connection closed");
          self->Push({QueuedEvent::Close, {}, static_cast<int>(s.reason().code)});
          return;
        }
        if (ec) {
          if (ec == asio::error::operation_aborted && !self->open) return;  // our own close
          return self->Fail(ec.message());
        }
        std::string text = beast::buffers_to_string(self->readBuffer.data());
        self->readBuffer.consume(self->readBuffer.size());
        // The buffer keeps the capacity of the largest frame it has read: after a large one, give it back.
        if (self->readBuffer.capacity() > kKeptReceiveBytes) self->readBuffer.shrink_to_fit();
        self->receiveCapacity->store(self->readBuffer.capacity());
        self->Push({QueuedEvent::Message, std::move(text)});
        self->Read();
      });
    });
  }

  void QueueWrite(std::string text, std::function<void(const std::string&)> done) {
    if (!open) {
      if (done) Push({QueuedEvent::SendDone, "not open", 0, std::move(done)});
      return;
    }
    writes.push_back({std::move(text), std::move(done)});
    WriteNext();
  }

  void WriteNext() {
    if (writing || writes.empty() || !open) return;
    writing = true;
    auto self = shared_from_this();
    WithStream([&](auto& s) {
      s.async_write(asio::buffer(writes.front().text), [self](beast::error_code ec, size_t) {
        if (self->writes.empty()) return;
        auto finished = std::move(self->writes.front());
        self->writes.pop_front();
        self->writing = false;
        if (finished.done) self->Push({QueuedEvent::SendDone, ec ? ec.message() : "", 0, std::move(finished.done)});
        if (ec) return self->Fail("send failed: " + ec.message());
        self->WriteNext();
      });
    });
  }

  void StartClose(int code) {
    if (!open) {
      // Still connecting: abandon the attempt.
      resolver.cancel();
      WithStream([](auto& s) { beast::get_lowest_layer(s).close(); });
      if (state->load() != WebSocketState::Closed) {
        state->store(WebSocketState::Closed);
        Push({QueuedEvent::Close, {}, 1006});
      }
      return;
    }
    state->store(WebSocketState::Closing);
    auto self = shared_from_this();
    WithStream([&](auto& s) {
      // The stream's own handshake time-out (set at the upgrade) bounds the closing handshake. The TCP layer's
      // timer must not be touched here: a read is always pending, and with a write in flight too Beast forbids it.
      s.async_close(ws::close_reason(static_cast<std::uint16_t>(code)), [self, code](beast::error_code ec) {
        self->open = false;
        self->state->store(WebSocketState::Closed);
        self->FailPendingWrites("connection closed");
        if (ec && ec != ws::error::closed) self->Push({QueuedEvent::Error, ec.message()});
        self->Push({QueuedEvent::Close, {}, ec && ec != ws::error::closed ? 1006 : code});
      });
    });
  }
};

WebSocketClient::WebSocketClient(std::string url, Headers headers, WebSocketOptions options)
    : impl(std::make_shared<Impl>()) {
  impl->url = std::move(url);
  impl->headers = std::move(headers);
  impl->options = std::move(options);
  impl->state = &state;
  impl->receiveCapacity = &receiveCapacity;
}

WebSocketClient::~WebSocketClient() {
  assert(!impl->dispatching &&
         "a WebSocketClient was destroyed by one of its own handlers: release it after DispatchMessageQueue returns");
  if (impl->started) {
    // Close everything and let the pending operations finish with "aborted": stopping the loop instead would
    // leave handlers (which own the Impl) inside the loop the Impl owns, and nothing would ever be freed.
    auto i = impl;
    asio::post(i->io, [i] {
      i->open = false;
      i->resolver.cancel();
      i->WithStream([](auto& s) {
        beast::error_code ignored;
        beast::get_lowest_layer(s).socket().close(ignored);
      });
    });
    i->work.reset();
    if (i->thread.joinable()) i->thread.join();
  }
}

void WebSocketClient::Connect() {
  if (impl->started) return;
  impl->started = true;
  state.store(WebSocketState::Connecting);
  impl->work.emplace(impl->io.get_executor());
  auto i = impl;
  asio::post(i->io, [i] { i->Start(); });
  i->thread = std::thread([i] {
    try {
      i->io.run();
    } catch (const std::exception& e) {
      i->Fail(std::string("network thread failed: ") + e.what());
    }
  });
}

void WebSocketClient::Send(std::string text, std::function<void(const std::string&)> done) {
  if (!impl->started || state.load() != WebSocketState::Open) {
    if (done) done("not open");
    return;
  }
  auto i = impl;
  asio::post(i->io, [i, text = std::move(text), done = std::move(done)]() mutable {
    i->QueueWrite(std::move(text), std::move(done));
  });
}

void WebSocketClient::Close(int code) {
  if (!impl->started) return;
  auto i = impl;
  asio::post(i->io, [i, code] { i->StartClose(code); });
}

size_t WebSocketClient::ReceiveBufferCapacity() const { return receiveCapacity.load(); }

size_t WebSocketClient::QueuedEvents() const {
  std::lock_guard lock(impl->mutex);
  return impl->events.size();
}

void WebSocketClient::DispatchMessageQueue() {
  std::deque<QueuedEvent> batch;
  {
    std::lock_guard lock(impl->mutex);
    batch.swap(impl->events);
  }
  // A handler that throws must not cost the rest of the batch (a close among it) or leave the flag set.
  struct Dispatching {
    bool& flag;
    explicit Dispatching(bool& f) : flag(f) { flag = true; }
    ~Dispatching() { flag = false; }
  } dispatching(impl->dispatching);
  for (auto& e : batch) {
    try {
      switch (e.kind) {
        case QueuedEvent::Open:
          OnOpen.Raise();
          break;
        case QueuedEvent::Error:
          OnError.Raise(e.text);
          break;
        case QueuedEvent::Close:
          OnClose.Raise(e.code);
          break;
        case QueuedEvent::Message:
          OnMessage.Raise(e.text);
          break;
        case QueuedEvent::SendDone:
          if (e.done) e.done(e.text);
          break;
      }
    } catch (const std::exception& ex) {
      log::Error("[WebSocket] An event handler failed: {}", ex.what());
    } catch (...) {
      log::Error("[WebSocket] An event handler failed with an unknown exception");
    }
  }
}

}  // namespace engine::net
