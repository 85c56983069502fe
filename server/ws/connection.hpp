// One accepted WebSocket connection of a signed-in user: it reads frames (size cap, flood allowance, parsing), answers
// "ping" itself, hands every other message to the endpoint's Listener, and writes outbound frames in order, a newer
// "game_state" replacing a queued older one, cutting off a peer that leaves too much unread (see ws_endpoint.hpp).
// Everything but Send, Close, CloseNow and CloseAtOnce runs on the connection's own executor; those post to it.
// Built for the plain and the TLS stream (connection.cpp instantiates both).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/ws/endpoint_core.hpp"

namespace tarkamon::server::ws {

template <class Next>
class Connection final : public ConnectionBase, public std::enable_shared_from_this<Connection<Next>> {
 public:
  Connection(std::shared_ptr<Endpoint::Core> core, Next next, std::string user, std::uint64_t connectionId,
             std::string remoteAddress);

  ~Connection() override { core->Release(remote, userId); }

  std::uint64_t Id() const override { return id; }
  const std::string& UserId() const override { return userId; }

  // Answers the handshake of `request`; the connection opens when it succeeds.
  void Accept(http::BeastRequest request);
  void Send(std::shared_ptr<const std::string> text) override;
  void Close(std::string_view reason) override;
  void CloseNow(bws::close_code code, std::string_view reason) override;
  void CloseAtOnce(std::string_view reason) override;

 private:
  void OnAccept(beast::error_code ec);

  void DoRead();
  void OnRead(beast::error_code ec, std::size_t n);
  bool Allow();
  void Process(const std::string& text);

  void Enqueue(std::shared_ptr<const std::string> text);
  void DropQueue();
  void DoWrite();
  void OnWrite(beast::error_code ec);
  void DoClose();
  void Finish(const std::string& why);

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

}  // namespace tarkamon::server::ws
