#include "server/ws/connection.hpp"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>

#include "engine/json/json_error.hpp"
#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/messages.hpp"
#include "server/match/text_for_log.hpp"

namespace tarkamon::server::ws {
namespace {

constexpr std::size_t kReadChunk = 16 * 1024;

const std::shared_ptr<const std::string>& Pong() {
  static const auto pong = std::make_shared<const std::string>(match::messages::kPong);
  return pong;
}

bool IsState(const std::string& text) { return text.starts_with(match::messages::kGameStatePrefix); }

}  // namespace

template <class Next>
Connection<Next>::Connection(std::shared_ptr<Endpoint::Core> c, Next next, std::string user, std::uint64_t connectionId,
                             std::string remoteAddress)
    : core(std::move(c)),
      ws(std::move(next)),
      userId(std::move(user)),
      id(connectionId),
      remote(std::move(remoteAddress)),
      tokens(core->options.FloodBurst),
      lastRefill(core->Now()) {}

template <class Next>
void Connection<Next>::Accept(http::BeastRequest request) {
  if (core->options.SendBufferBytes > 0) {
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().set_option(asio::socket_base::send_buffer_size(core->options.SendBufferBytes),
                                                    ignored);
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

template <class Next>
void Connection<Next>::Send(std::shared_ptr<const std::string> text) {
  asio::post(ws.get_executor(),
             [self = this->shared_from_this(), text = std::move(text)]() mutable { self->Enqueue(std::move(text)); });
}

template <class Next>
void Connection<Next>::Close(std::string_view reason) {
  asio::post(ws.get_executor(), [self = this->shared_from_this(), reason = std::string(reason)] {
    self->closeRequested = true;
    self->closeCode = bws::close_code::normal;
    self->closeReason = reason;
    if (!self->writing && self->queue.empty()) self->DoClose();
  });
}

template <class Next>
void Connection<Next>::CloseNow(bws::close_code code, std::string_view reason) {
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

template <class Next>
void Connection<Next>::CloseAtOnce(std::string_view reason) {
  asio::post(ws.get_executor(), [self = this->shared_from_this(), reason = std::string(reason)] {
    self->DropQueue();
    self->closeRequested = true;
    self->closeCode = bws::close_code::normal;
    self->closeReason = reason;
    if (!self->opened || self->writing) {
      // A write held up by a peer that does not read would hold the close frame back too: the socket goes now.
      if (!self->opened) self->Finish("closed before the handshake ended");
      ShutdownSend(beast::get_lowest_layer(self->ws));
      return;
    }
    // The close frame goes out; the peer's answer is waited for only briefly.
    bws::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = self->core->options.CloseAtOnceWait;
    timeouts.idle_timeout = self->core->options.IdleTimeout;
    timeouts.keep_alive_pings = false;
    self->ws.set_option(timeouts);
    self->DoClose();
  });
}

template <class Next>
void Connection<Next>::OnAccept(beast::error_code ec) {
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

template <class Next>
void Connection<Next>::DoRead() {
  ws.async_read_some(buffer, kReadChunk,
                     [self = this->shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
}

template <class Next>
void Connection<Next>::OnRead(beast::error_code ec, std::size_t n) {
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

template <class Next>
bool Connection<Next>::Allow() {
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

template <class Next>
void Connection<Next>::Process(const std::string& text) {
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

template <class Next>
void Connection<Next>::Enqueue(std::shared_ptr<const std::string> text) {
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

template <class Next>
void Connection<Next>::DropQueue() {
  // The frame being written stays until its write ends.
  while (queue.size() > (writing ? 1u : 0u)) {
    queuedBytes -= queue.back()->size();
    queue.pop_back();
  }
}

template <class Next>
void Connection<Next>::DoWrite() {
  writing = true;
  ws.text(true);
  ws.async_write(asio::buffer(*queue.front()),
                 [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
}

template <class Next>
void Connection<Next>::OnWrite(beast::error_code ec) {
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

template <class Next>
void Connection<Next>::DoClose() {
  if (closeSent || finished) return;
  closeSent = true;
  ws.async_close(bws::close_reason(closeCode, closeReason), [self = this->shared_from_this()](beast::error_code) {});
}

template <class Next>
void Connection<Next>::Finish(const std::string& why) {
  if (finished) return;
  finished = true;
  DropQueue();
  if (!opened) return;
  core->Remove(id);
  engine::log::Info("[ws] user {} disconnected (connection {}: {})", userId, id, why);
  core->listener->OnClose(*this);
}

template class Connection<beast::tcp_stream>;
template class Connection<http::TlsStream>;

}  // namespace tarkamon::server::ws
