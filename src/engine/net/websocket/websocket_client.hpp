// A WebSocket client (ws:// and wss://) that runs on its own thread and only queues what happens: open, error
// (text), close (code), message (bytes). The owner delivers the queued events on the main loop by calling
// DispatchMessageQueue() — nothing is raised from the network thread, and frames keep their arrival order.
//
// A connection that fails or drops without a close handshake reports an error and then close code 1006.
// wss:// verifies the server's certificate chain against the system store and its host name, and sends SNI.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"

namespace engine::net {

enum class WebSocketState { Connecting, Open, Closing, Closed };

struct WebSocketOptions {
  double connectTimeoutSeconds = 10;    // resolve + TCP connect
  double handshakeTimeoutSeconds = 10;  // TLS + WebSocket upgrade
  size_t maxMessageBytes = 4 * 1024 * 1024;
  // For tests with a private certificate authority; empty uses the system store.
  std::string caFile;
};

class WebSocketClient {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  WebSocketClient(std::string url, Headers headers, WebSocketOptions options = {});
  ~WebSocketClient();  // closes without a handshake if still open and joins the thread; queued events are dropped
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  Event<WebSocketClient> OnOpen;
  Event<WebSocketClient, const std::string&> OnError;
  Event<WebSocketClient, int> OnClose;
  Event<WebSocketClient, const std::string&> OnMessage;

  // Starts connecting in the background (once); the outcome arrives as events.
  void Connect();
  // Queues a text frame. done (optional) is delivered with the other events: an empty string on success, the
  // error text otherwise. Frames are written in the order of the calls. Not open: done gets an error at once.
  void Send(std::string text, std::function<void(const std::string& error)> done = {});
  // Starts the closing handshake; the close event follows.
  void Close(int code = 1000);
  WebSocketState State() const { return state.load(); }

  // Runs the handlers of everything queued so far, in order. Call from the main loop. A handler must not destroy
  // the client it is called by: keep it (e.g. in a shared_ptr) and release it after this returns.
  void DispatchMessageQueue();
  // Number of queued events (for tests and diagnostics).
  size_t QueuedEvents() const;
  // The receive buffer's capacity after the last frame read: at most kKeptReceiveBytes once a larger frame has
  // been handed on (for tests and diagnostics).
  size_t ReceiveBufferCapacity() const;
  static constexpr size_t kKeptReceiveBytes = 64 * 1024;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl;
  std::atomic<WebSocketState> state{WebSocketState::Closed};
  std::atomic<size_t> receiveCapacity{0};
};

}  // namespace engine::net
