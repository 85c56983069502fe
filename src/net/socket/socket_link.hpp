// The platform WebSocket client under the socket connection: at most one current client, opened with the session
// token as the request header "Token", and the clients it replaced, kept until they have closed. It forwards what
// the current client reports to its owner's handlers, sends text frames, and knows the keep-alive frames; what a
// drop means is the owner's decision.
//
// Main loop only: the client queues what happens on its own thread and Dispatch() delivers it, so every handler
// runs inside Dispatch(), one event at a time, in order.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/core/event.hpp"

namespace engine::net {
class WebSocketClient;
}

namespace Tarkamon {

class SocketLink {
 public:
  using Client = engine::net::WebSocketClient;

  // What the current client reports, handed to the owner.
  struct Handlers {
    std::function<void()> opened;
    std::function<void(const std::string& text)> error;
    std::function<void(int code)> closed;
    std::function<void(const std::string& bytes)> message;
  };

  // One attempt to open a new current client. Its outcome ends true on the client's open and false on its first
  // error or close, each after the owner's handler has run, so whoever awaits it finds that handler's work done.
  // It keeps listening after its client has been replaced, until StopListening or its end.
  class Opening {
   public:
    Opening() = default;
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
    ~Opening() { StopListening(); }

    engine::Task<bool> Outcome() const { return completion.Task(); }
    void StopListening();

   private:
    friend class SocketLink;
    std::shared_ptr<Client> client;
    engine::TaskCompletionSource<bool> completion;
    engine::ScopedConnection opened, errored, closed;
  };

  explicit SocketLink(Handlers handlers);
  ~SocketLink();
  SocketLink(const SocketLink&) = delete;
  SocketLink& operator=(const SocketLink&) = delete;

  bool HasClient() const { return websocket != nullptr; }
  bool IsOpen() const;
  bool IsOpenOrConnecting() const;

  // Makes a new current client for url and starts connecting it (the token is registered as a log secret first);
  // a frame longer than maxFrameBytes fails the connection. The current client, if any, must have been retired.
  std::unique_ptr<Opening> Open(const std::string& url, const std::string& token, std::size_t maxFrameBytes);
  // The opening's client is the current one, or there is none: nothing newer has taken over.
  bool IsCurrent(const Opening& opening) const;

  // Delivers what the current and the retired clients have queued; releases retired clients that have closed.
  void Dispatch();

  // Lets go of the current client: the handlers come off it, and it is kept (its queue still delivered) until it
  // has closed, because a client must not be destroyed by its own handlers and a closing client should finish its
  // close handshake.
  void Retire();
  // Starts the closing handshake of the current client, if any; an error is passed to the caller.
  void Close();
  // The same, ignoring any error.
  void CloseQuietly();
  // Drops every client at once, without waiting for closes (the owner goes away).
  void Reset();

  // A text frame on the current client when it is open, else nothing; a failed send is logged.
  void Send(std::string text);
  // The same; ends when the text has been handed to the socket, at once when nothing was sent; never fails.
  engine::Task<void> SendAndWait(std::string text);

  // The keep-alive ping: {"type":"ping","data":"","client_id":"<token>"}.
  void SendPing(const std::string& token);
  // The server's keep-alive answer: exactly "pong", or a text that contains "type":"pong".
  static bool IsPong(const std::string& text);

 private:
  void OnOpen();
  void OnError(const std::string& text);
  void OnClose(int code);
  void OnMessage(const std::string& bytes);
  void AttachHandlers(Client& client);
  void DetachHandlers();

  Handlers handlers;
  std::shared_ptr<Client> websocket;
  struct Retired {
    std::shared_ptr<Client> client;
    bool closedSeen = false;
  };
  std::vector<Retired> retired;
  std::array<engine::ScopedConnection, 4> clientHandlers;  // on the current client only
};

}  // namespace Tarkamon
