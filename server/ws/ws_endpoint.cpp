// Beast lives only in this translation unit.
#include "server/ws/ws_endpoint.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/json/json_error.hpp"
#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/http/upgrade_handler.hpp"
#include "server/match/messages.hpp"
#include "server/match/text_for_log.hpp"

namespace tarkamon::server::ws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bws = beast::websocket;
namespace bhttp = beast::http;

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;

const std::shared_ptr<const std::string>& Pong() {
  static const auto pong = std::make_shared<const std::string>(match::messages::kPong);
  return pong;
}

// Closes the connection whatever its layer: TLS streams skip the close_notify on a refusal.
template <class Next>
void ShutdownSend(Next& stream) {
  beast::error_code ignored;
  beast::get_lowest_layer(stream).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(stream).socket().close(ignored);
}

}  // namespace

class ConnectionBase : public Peer {
 public:
  // Drops what is queued and closes at once (server stopping, peer too slow).
  virtual void CloseNow(bws::close_code code, std::string_view reason) = 0;
};

struct Endpoint::Core : http::UpgradeHandler, std::enable_shared_from_this<Endpoint::Core> {
  Core(WsOptions o, Authenticator a, std::shared_ptr<Listener> l)
      : options(std::move(o)), authenticate(std::move(a)), listener(std::move(l)) {}

  bool Accepts(std::string_view path) const override { return path == options.Path; }
  void Upgrade(beast::tcp_stream stream, http::BeastRequest request, std::string remote) override {
    Start(std::move(stream), std::move(request), std::move(remote));
  }
  void Upgrade(http::TlsStream stream, http::BeastRequest request, std::string remote) override {
    Start(std::move(stream), std::move(request), std::move(remote));
  }
  void Shutdown() override { CloseAll(std::chrono::milliseconds(2000)); }

  template <class Next>
  void Start(Next stream, http::BeastRequest request, std::string remote);

  bool Add(std::uint64_t id, const std::shared_ptr<ConnectionBase>& c) {
    std::lock_guard lock(mutex);
    if (stopping) return false;
    live.emplace(id, c);
    return true;
  }
  void Remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    live.erase(id);
    if (live.empty()) allClosed.notify_all();
  }
  void CloseAll(std::chrono::milliseconds grace) {
    std::vector<std::shared_ptr<ConnectionBase>> open;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      for (auto& [id, weak] : live)
        if (auto c = weak.lock()) open.push_back(std::move(c));
    }
    for (auto& c : open) c->CloseNow(bws::close_code::going_away, "server stopping");
    open.clear();
    std::unique_lock lock(mutex);
    allClosed.wait_for(lock, grace, [&] { return live.empty(); });
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex);
    return live.size();
  }
  double Now() const { return options.Clock ? options.Clock->Now() : engine::Clock().Now(); }
  void CountQueue(std::size_t bytes) {
    std::uint64_t seen = queuedPeak.load();
    while (bytes > seen && !queuedPeak.compare_exchange_weak(seen, bytes)) {
    }
  }
  void CountFrame(bool dropped) {
    {
      std::lock_guard lock(mutex);
      ++framesRead;
      if (dropped) ++framesDropped;
    }
    framesChanged.notify_all();
  }

  WsOptions options;
  Authenticator authenticate;
  std::shared_ptr<Listener> listener;
  mutable std::mutex mutex;
  std::condition_variable allClosed;
  std::unordered_map<std::uint64_t, std::weak_ptr<ConnectionBase>> live;
  bool stopping = false;
  std::atomic<std::uint64_t> nextId{1};
  mutable std::condition_variable framesChanged;
  std::uint64_t framesRead = 0;
  std::uint64_t framesDropped = 0;
  std::atomic<std::uint64_t> statesReplaced{0};
  std::atomic<std::uint64_t> slowPeersCut{0};
  std::atomic<std::uint64_t> queuedPeak{0};
};

namespace {

// --- A refused handshake -------------------------------------------------------------------------------------

template <class Next>
class Refusal : public std::enable_shared_from_this<Refusal<Next>> {
 public:
  Refusal(Next s, unsigned version) : stream(std::move(s)) {
    response.version(version);
    response.result(bhttp::status::unauthorized);
    response.set(bhttp::field::content_type, "application/json; charset=utf-8");
    response.keep_alive(false);
    response.body() = R"({"error":{"code":401,"message":"a valid session token is needed"}})";
    response.prepare_payload();
  }
  void Run() {
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
    bhttp::async_write(stream, response, [self = this->shared_from_this()](beast::error_code, std::size_t) {
      ShutdownSend(self->stream);
    });
  }

 private:
  Next stream;
  bhttp::response<bhttp::string_body> response;
};

// --- One connection ------------------------------------------------------------------------------------------

template <class Next>
class Connection final : public ConnectionBase, public std::enable_shared_from_this<Connection<Next>> {
 public:
  Connection(std::shared_ptr<Endpoint::Core> c, Next next, std::string user, std::uint64_t connectionId,
             std::string remoteAddress)
      : core(std::move(c)),
        ws(std::move(next)),
        userId(std::move(user)),
        id(connectionId),
        remote(std::move(remoteAddress)),
        tokens(core->options.FloodBurst),
        lastRefill(core->Now()) {}

  std::uint64_t Id() const override { return id; }
  const std::string& UserId() const override { return userId; }

  void Accept(http::BeastRequest request) {
    if (core->options.SendBufferBytes > 0) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).socket().set_option(
          asio::socket_base::send_buffer_size(core->options.SendBufferBytes), ignored);
    }
    bws::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = core->options.HandshakeTimeout;
    timeouts.idle_timeout = core->options.IdleTimeout;
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.read_message_max(core->options.MaxMessageBytes);
    ws.set_option(
        bws::stream_base::decorator([](bws::response_type& res) { res.set(bhttp::field::server, "tarkamon-server"); }));
    auto req = std::make_shared<http::BeastRequest>(std::move(request));
    ws.async_accept(*req, [self = this->shared_from_this(), req](beast::error_code ec) { self->OnAccept(ec); });
  }

  void Send(std::shared_ptr<const std::string> text) override {
    asio::post(ws.get_executor(),
               [self = this->shared_from_this(), text = std::move(text)]() mutable { self->Enqueue(std::move(text)); });
  }

  void Close(std::string_view reason) override {
    asio::post(ws.get_executor(), [self = this->shared_from_this(), reason = std::string(reason)] {
      self->closeRequested = true;
      self->closeCode = bws::close_code::normal;
      self->closeReason = reason;
      if (!self->writing && self->queue.empty()) self->DoClose();
    });
  }

  void CloseNow(bws::close_code code, std::string_view reason) override {
    asio::post(ws.get_executor(), [self = this->shared_from_this(), code, reason = std::string(reason)] {
      self->DropQueue();
      self->closeRequested = true;
      self->closeCode = code;
      self->closeReason = reason;
      if (!self->opened) {
        self->Finish("closed before the handshake ended");
        ShutdownSend(beast::get_lowest_layer(self->ws));
      } else if (!self->writing) {
        self->DoClose();
      }
    });
  }

 private:
  void OnAccept(beast::error_code ec) {
    if (ec) {
      engine::log::Info("[ws] handshake of user {} failed: {}", userId, ec.message());
      return;
    }
    if (!core->Add(id, this->shared_from_this())) {
      closeRequested = true;
      closeCode = bws::close_code::going_away;
      closeReason = "server stopping";
      DoClose();
      return;
    }
    opened = true;
    engine::log::Info("[ws] user {} connected (connection {}, peer {})", userId, id, remote);
    core->listener->OnOpen(this->shared_from_this());
    DoRead();
  }

  // --- reading ---

  void DoRead() {
    ws.async_read_some(buffer, kReadChunk,
                       [self = this->shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
  }

  void OnRead(beast::error_code ec, std::size_t n) {
    if (ec) return Finish(ec == bws::error::closed ? "closed" : ec.message());
    messageBytes += n;
    if (buffer.size() > core->options.MaxFrameBytes) {
      oversize = true;
      buffer.clear();
    }
    if (!ws.is_message_done()) return DoRead();

    std::size_t size = messageBytes;
    messageBytes = 0;
    bool tooLarge = oversize;
    oversize = false;
    bool allowed = Allow();
    core->CountFrame(!allowed);
    if (!allowed) {
      // Counted, logged when the flood ends.
    } else if (tooLarge) {
      engine::log::Warning("[ws] user {}: a frame of {} bytes (over {}) dropped", userId, size,
                           core->options.MaxFrameBytes);
    } else if (ws.got_binary()) {
      engine::log::Warning("[ws] user {}: a binary frame dropped", userId);
    } else {
      Process(beast::buffers_to_string(buffer.data()));
    }
    buffer.clear();
    DoRead();
  }

  bool Allow() {
    double now = core->Now();
    tokens = std::min(core->options.FloodBurst, tokens + std::max(0.0, now - lastRefill) * core->options.FloodRate);
    lastRefill = now;
    if (tokens >= 1) {
      tokens -= 1;
      if (dropped > 0) {
        engine::log::Warning("[ws] user {}: flood over, {} frames were dropped", userId, dropped);
        dropped = 0;
      }
      return true;
    }
    if (dropped++ == 0) engine::log::Warning("[ws] user {}: too many frames, dropping", userId);
    return false;
  }

  void Process(const std::string& text) {
    nlohmann::ordered_json j;
    try {
      j = engine::json::ParseJson(text);
    } catch (const engine::json::JsonError&) {
      // The parser's message quotes part of the frame, which may be a secret: only the frame's size and prefix.
      engine::log::Warning("[ws] user {}: a frame that is not JSON dropped ({})", userId, match::MaskedForLog(text));
      return;
    }
    if (!j.is_object()) {
      engine::log::Warning("[ws] user {}: a frame that is not a JSON object dropped", userId);
      return;
    }
    Tarkamon::GameMessage message;
    try {
      message = engine::json::FromJson<Tarkamon::GameMessage>(j);
    } catch (const engine::json::JsonError& e) {
      engine::log::Warning("[ws] user {}: a message with a member of the wrong kind dropped ({})", userId,
                           match::MaskedForLog(e.what()));
      return;
    }
    if (message.Type.empty()) {
      engine::log::Warning("[ws] user {}: a message without a \"type\" dropped", userId);
      return;
    }
    if (message.Type == Tarkamon::protocol::kPing) return Enqueue(Pong());
    core->listener->OnMessage(*this, std::move(message));
  }

  // --- writing ---

  static bool IsState(const std::string& text) { return text.starts_with(match::messages::kGameStatePrefix); }

  void Enqueue(std::shared_ptr<const std::string> text) {
    if (finished || closeRequested) return;
    if (IsState(*text)) {
      // The frame being written (the front, while writing) stays; older queued states give way to this one.
      for (auto it = queue.begin() + (writing ? 1 : 0); it != queue.end();) {
        if (IsState(**it)) {
          queuedBytes -= (*it)->size();
          it = queue.erase(it);
          ++core->statesReplaced;
        } else {
          ++it;
        }
      }
    }
    queuedBytes += text->size();
    queue.push_back(std::move(text));
    core->CountQueue(queuedBytes);
    double now = core->Now();
    if (queuedBytes > core->options.MaxQueuedBytes) {
      if (!overCapSince) overCapSince = now;
    } else {
      overCapSince.reset();
    }
    bool stuck = overCapSince && now - *overCapSince >= core->options.OverCapSeconds;
    if (stuck || queuedBytes > core->options.HardQueuedBytes) {
      engine::log::Warning("[ws] user {}: {} bytes wait to be written; the connection is cut off", userId, queuedBytes);
      ++core->slowPeersCut;
      DropQueue();
      closeRequested = true;
      closeCode = bws::close_code::policy_error;
      closeReason = "too slow";
      if (!writing) DoClose();
      return;
    }
    if (!writing) DoWrite();
  }

  void DropQueue() {
    // The frame being written stays until its write ends.
    while (queue.size() > (writing ? 1u : 0u)) {
      queuedBytes -= queue.back()->size();
      queue.pop_back();
    }
  }

  void DoWrite() {
    writing = true;
    ws.text(true);
    ws.async_write(asio::buffer(*queue.front()),
                   [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(beast::error_code ec) {
    writing = false;
    if (!queue.empty()) {
      queuedBytes -= queue.front()->size();
      queue.pop_front();
    }
    if (queuedBytes <= core->options.MaxQueuedBytes) overCapSince.reset();
    if (ec || finished) {
      queue.clear();
      queuedBytes = 0;
      return;  // the read side ends the connection
    }
    if (!queue.empty()) return DoWrite();
    if (closeRequested) DoClose();
  }

  void DoClose() {
    if (closeSent || finished) return;
    closeSent = true;
    ws.async_close(bws::close_reason(closeCode, closeReason), [self = this->shared_from_this()](beast::error_code) {});
  }

  void Finish(const std::string& why) {
    if (finished) return;
    finished = true;
    DropQueue();
    if (!opened) return;
    core->Remove(id);
    engine::log::Info("[ws] user {} disconnected (connection {}: {})", userId, id, why);
    core->listener->OnClose(*this);
  }

  std::shared_ptr<Endpoint::Core> core;
  bws::stream<Next> ws;
  std::string userId;
  std::uint64_t id;
  std::string remote;

  beast::flat_buffer buffer;
  std::size_t messageBytes = 0;
  bool oversize = false;
  double tokens;
  double lastRefill;
  std::size_t dropped = 0;

  std::deque<std::shared_ptr<const std::string>> queue;
  std::size_t queuedBytes = 0;
  std::optional<double> overCapSince;
  bool writing = false;
  bool opened = false;
  bool finished = false;
  bool closeRequested = false;
  bool closeSent = false;
  bws::close_code closeCode = bws::close_code::normal;
  std::string closeReason;
};

}  // namespace

template <class Next>
void Endpoint::Core::Start(Next stream, http::BeastRequest request, std::string remote) {
  auto header = request.find("Token");
  std::string_view token = header == request.end() ? std::string_view() : std::string_view(header->value());
  std::optional<std::string> user;
  bool closed;
  {
    std::lock_guard lock(mutex);
    closed = stopping;
  }
  if (!token.empty() && !closed) {
    try {
      user = authenticate(token);
    } catch (const std::exception& e) {
      engine::log::Error("[ws] the session check failed: {}", e.what());
    }
  }
  if (!user) {
    engine::log::Info("[ws] upgrade refused: {} (peer {})", token.empty() ? "no token" : "not a live session", remote);
    std::make_shared<Refusal<Next>>(std::move(stream), request.version())->Run();
    return;
  }
  auto connection =
      std::make_shared<Connection<Next>>(shared_from_this(), std::move(stream), std::move(*user), nextId++, remote);
  connection->Accept(std::move(request));
}

// --- Endpoint ------------------------------------------------------------------------------------------------

Endpoint::Endpoint(WsOptions options, Authenticator authenticate, std::shared_ptr<Listener> listener)
    : core(std::make_shared<Core>(std::move(options), std::move(authenticate), std::move(listener))) {}

Endpoint::~Endpoint() = default;

std::shared_ptr<http::UpgradeHandler> Endpoint::Handler() const { return core; }

void Endpoint::CloseAll(std::chrono::milliseconds grace) { core->CloseAll(grace); }

std::size_t Endpoint::Connections() const { return core->Count(); }

Endpoint::Counters Endpoint::Totals() const {
  std::lock_guard lock(core->mutex);
  return Counters{core->framesRead, core->framesDropped, core->statesReplaced.load(), core->slowPeersCut.load(),
                  core->queuedPeak.load()};
}

bool Endpoint::WaitForFrames(std::uint64_t frames, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(core->mutex);
  return core->framesChanged.wait_for(lock, timeout, [&] { return core->framesRead >= frames; });
}

}  // namespace tarkamon::server::ws
