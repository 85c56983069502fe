/*
 * Owns the platform WebSocket client and passes its events to the owner's handlers. Open creates a
 * client, connects the forwarding handlers and then the listeners of an Opening, whose outcome the
 * owner awaits. Queued events come out in Dispatch, which the owner calls every frame. Retire
 * takes a client out of the current slot, ends its forwarding and keeps it in the retired list,
 * where Dispatch serves it until it has closed.
 */
#include "net/socket/socket_link.hpp"

#include <exception>
#include <utility>

#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "engine/net/websocket/websocket_client.hpp"
#include "protocol/wire/game_message.hpp"
#include "protocol/wire/protocol.hpp"
#include "protocol/wire/wire_text.hpp"

namespace Tarkamon {
namespace {

using engine::net::WebSocketState;

void LogSendFailure(const std::string& error) {
  // An empty text means the send succeeded.
  if (!error.empty()) engine::log::Warning("[Socket] Send failed: {}", error);
}

}  // namespace

void SocketLink::Opening::StopListening() {
  opened.Release();
  errored.Release();
  closed.Release();
}

SocketLink::SocketLink(Handlers handlers) : handlers(std::move(handlers)) {}

SocketLink::~SocketLink() { Reset(); }

bool SocketLink::IsOpen() const { return websocket && websocket->State() == WebSocketState::Open; }

bool SocketLink::IsOpenOrConnecting() const {
  return websocket && (websocket->State() == WebSocketState::Open || websocket->State() == WebSocketState::Connecting);
}

// --- Opening -------------------------------------------------------------------------------------------------

std::unique_ptr<SocketLink::Opening> SocketLink::Open(const std::string& url, const std::string& token,
                                                      std::size_t maxFrameBytes) {
  engine::log::RegisterSecret(token);
  engine::net::WebSocketOptions options;
  options.maxMessageBytes = maxFrameBytes;
  auto client = std::make_shared<Client>(url, Client::Headers{{"Token", token}}, options);
  // Overwrites the slot without retiring what was there, so the owner calls Retire first to let an
  // earlier client finish closing.
  websocket = client;
  auto opening = std::make_unique<Opening>();
  opening->client = client;
  engine::TaskCompletionSource<bool> completion = opening->completion;
  // The forwarding handlers first: a completion resumes its awaiter at once, so whoever awaits the outcome must
  // find the owner's handler already run.
  AttachHandlers(*client);
  // The first event decides: when an error is followed by a close, TrySetResult lets the second
  // pass without effect.
  opening->opened = client->OnOpen.Connect([completion]() mutable { completion.TrySetResult(true); });
  opening->errored =
      client->OnError.Connect([completion](const std::string&) mutable { completion.TrySetResult(false); });
  opening->closed = client->OnClose.Connect([completion](int) mutable { completion.TrySetResult(false); });
  // Started last, so that no event can come before its listeners.
  client->Connect();
  return opening;
}

// An empty slot still counts as current: the owner's OnClose retires the client before the awaiter
// of the attempt resumes, and that awaiter must still tidy up. Only a different client in the slot
// means this one was replaced.
bool SocketLink::IsCurrent(const Opening& opening) const { return !websocket || websocket == opening.client; }

// --- Delivering ----------------------------------------------------------------------------------------------

void SocketLink::Dispatch() {
  if (websocket) {
    // Keeps the client alive during the dispatch, because a handler may retire or reset it while
    // its own events are being delivered.
    auto keep = websocket;
    keep->DispatchMessageQueue();
  }
  for (size_t i = 0; i < retired.size();) {
    auto client = retired[i].client;  // a handler may retire another client and move the list
    client->DispatchMessageQueue();
    if (client->State() == WebSocketState::Closed) {
      // Released one frame after it is seen closed, so the events it queued while closing are delivered first.
      if (retired[i].closedSeen) {
        retired.erase(retired.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      retired[i].closedSeen = true;
    }
    ++i;
  }
}

void SocketLink::OnOpen() {
  if (handlers.opened) handlers.opened();
}

void SocketLink::OnError(const std::string& text) {
  if (handlers.error) handlers.error(text);
}

void SocketLink::OnClose(int code) {
  if (handlers.closed) handlers.closed(code);
}

void SocketLink::OnMessage(const std::string& bytes) {
  if (handlers.message) handlers.message(bytes);
}

void SocketLink::AttachHandlers(Client& client) {
  clientHandlers = {
      client.OnOpen.Connect(this, &SocketLink::OnOpen), client.OnError.Connect(this, &SocketLink::OnError),
      client.OnClose.Connect(this, &SocketLink::OnClose), client.OnMessage.Connect(this, &SocketLink::OnMessage)};
}

void SocketLink::DetachHandlers() {
  for (auto& handler : clientHandlers) handler.Release();
}

// --- Letting go ----------------------------------------------------------------------------------------------

void SocketLink::Retire() {
  if (!websocket) return;
  // Releases only the forwarding; the listeners of an Opening stay connected, so an attempt whose
  // client is retired can still get its outcome.
  DetachHandlers();
  retired.push_back({std::move(websocket), false});
  websocket.reset();
}

void SocketLink::Close() {
  if (websocket) websocket->Close();
}

// For callers that must carry on whatever the close does: a std::exception ends here, whereas
// Close lets it through.
void SocketLink::CloseQuietly() {
  if (!websocket) return;
  try {
    websocket->Close();
  } catch (const std::exception&) {
  }
}

void SocketLink::Reset() {
  DetachHandlers();
  websocket.reset();
  retired.clear();
}

// --- Sending -------------------------------------------------------------------------------------------------

void SocketLink::Send(std::string text) {
  // Text for a link that is not open is dropped, not kept for later.
  if (!IsOpen()) return;
  websocket->Send(std::move(text), LogSendFailure);
}

engine::Task<void> SocketLink::SendAndWait(std::string text) {
  if (!IsOpen()) co_return;
  engine::TaskCompletionSource<void> sent;
  // Completes on failure too, so the waiter is released either way and an error shows only in the
  // log.
  websocket->Send(std::move(text), [sent](const std::string& error) mutable {
    LogSendFailure(error);
    sent.TrySetResult();
  });
  engine::Task<void> handed = sent.Task();
  co_await handed;
}

void SocketLink::SendPing(const std::string& token) {
  Send(engine::json::Dump(GameMessage(protocol::kPing, engine::json::Raw::String(""), token)));
}

bool SocketLink::IsPong(const std::string& text) {
  static constexpr auto kPongMember = wire_text::Member(protocol::kType, protocol::kPong);  // "type":"pong"
  // Compares raw text without parsing it: {"type":"pong","data":""} matches by its member, a bare
  // pong by equality.
  return text == protocol::kPong || text.find(kPongMember.View()) != std::string::npos;
}

}  // namespace Tarkamon
