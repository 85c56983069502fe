// The socket endpoint "/ws": the upgrade handler that the HTTP listener hands WebSocket requests to (Beast lives in
// this folder's .cpp files and private headers only).
//
// Handshake: the request must carry the header "Token" with a live session token, else it is answered 401 and
// closed. One peer address holds at most MaxConnectionsPerAddress connections and one user at most
// MaxConnectionsPerUser (whatever token they use), handshakes in progress included; a handshake beyond either is
// answered 429 and closed. Then each connection carries text frames of one JSON object each:
// - a frame that is not one JSON object, is binary, lacks a "type", or carries members of the wrong kind is dropped
//   with a log line; the connection goes on;
// - a frame over MaxFrameBytes is read to its end, dropped and logged (memory stays bounded whatever its size);
// - frames beyond the flood allowance (FloodBurst at once, FloodRate per second) are dropped, with a log line when
//   dropping starts and one with the count when it stops;
// - "ping" is answered here with exactly {"type":"pong"}; everything else goes to the Listener.
// Outbound frames are written in the order of Send() calls, with one exception: a queued "game_state" not yet being
// written is dropped when a newer one is sent (the newer state replaces it and takes its place at the end), so a
// peer that reads slowly gets the latest state instead of every one. A peer that keeps more than MaxQueuedBytes
// waiting for longer than OverCapSeconds, or more than HardQueuedBytes at any time, is cut off (close 1008).
// Neither the token nor a frame's "client_id" is ever logged; an unreadable frame is logged only as its size and a
// masked prefix.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/clock.hpp"
#include "protocol/wire/game_message.hpp"

namespace tarkamon::server::http {
class UpgradeHandler;
}

namespace tarkamon::server::ws {

struct WsOptions {
  std::string Path = "/ws";
  std::size_t MaxFrameBytes = 16 * 1024;
  std::size_t MaxMessageBytes = 8 * 1024 * 1024;  // beyond this the frame is refused by closing (1009)
  double FloodRate = 20;                          // frames per second, sustained
  double FloodBurst = 60;
  std::size_t MaxQueuedBytes = 256 * 1024;  // about ten full states
  double OverCapSeconds = 5;
  std::size_t HardQueuedBytes = 1024 * 1024;
  int SendBufferBytes = 0;  // the socket's kernel send buffer; 0: the system's choice
  std::chrono::seconds HandshakeTimeout{10};
  std::chrono::seconds IdleTimeout{60};        // nothing received for this long: the link is dead
  std::size_t MaxConnectionsPerAddress = 256;  // as many as the HTTP listener lets one address hold
  std::size_t MaxConnectionsPerUser = 4;       // one in use, and a few reconnecting while the old one ends
  // How long a connection closed at once (CloseAtOnce) waits for the peer's close frame before its socket is shut.
  std::chrono::milliseconds CloseAtOnceWait{200};
  const engine::ClockSource* Clock = nullptr;  // the flood allowance's clock; null: the process clock
};

// One open connection of a signed-in user. Send and Close may be called from any thread.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual std::uint64_t Id() const = 0;
  virtual const std::string& UserId() const = 0;
  virtual void Send(std::shared_ptr<const std::string> text) = 0;
  // Closes with a normal close frame after the frames already queued.
  virtual void Close(std::string_view reason) = 0;
  // Closes at once: what is queued is dropped, a close frame sent if nothing is being written, and the socket shut
  // without waiting for the peer's answer (a connection replaced by a newer one of its user).
  virtual void CloseAtOnce(std::string_view reason) = 0;
};

// Called on the connection's I/O thread, for one connection in this order: OnOpen, OnMessage..., OnClose.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual void OnOpen(const std::shared_ptr<Peer>& peer) = 0;
  virtual void OnMessage(const Peer& peer, Tarkamon::GameMessage message) = 0;
  virtual void OnClose(const Peer& peer) = 0;
};

// The user id of a session token; nullopt when it is not a live session.
using Authenticator = std::function<std::optional<std::string>(std::string_view token)>;

class Endpoint {
 public:
  Endpoint(WsOptions options, Authenticator authenticate, std::shared_ptr<Listener> listener);
  ~Endpoint();
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  // For HttpServer::SetUpgradeHandler.
  std::shared_ptr<http::UpgradeHandler> Handler() const;
  // Closes every connection ("going away") and waits up to `grace` for them to finish; later upgrades are refused.
  void CloseAll(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
  std::size_t Connections() const;

  struct Counters {
    std::uint64_t FramesRead = 0;       // complete frames read, dropped ones included
    std::uint64_t FramesDropped = 0;    // dropped for the flood allowance
    std::uint64_t StatesReplaced = 0;   // queued states dropped for a newer one
    std::uint64_t SlowPeersCut = 0;     // connections closed for what they left queued
    std::uint64_t QueuedBytesPeak = 0;  // the most bytes one connection held queued
  };
  Counters Totals() const;
  // Waits until at least `frames` frames have been read in all, or `timeout` passed; false then.
  bool WaitForFrames(std::uint64_t frames, std::chrono::milliseconds timeout) const;

  struct Core;

 private:
  std::shared_ptr<Core> core;
};

}  // namespace tarkamon::server::ws
