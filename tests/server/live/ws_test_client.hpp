// A WebSocket client for the backend tests, on its own thread: it connects to "/ws" with the header "Token" and
// keeps every text frame it receives, in order, for the test thread to take. Waits are watchdogs (a test that
// hangs fails instead), never timing assertions. Also a plain HTTP GET for the REST side.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarkamon::server::testing {

class WsTestClient {
 public:
  // Throws std::runtime_error when the handshake fails.
  WsTestClient(std::uint16_t port, const std::string& token);
  ~WsTestClient();
  WsTestClient(const WsTestClient&) = delete;
  WsTestClient& operator=(const WsTestClient&) = delete;

  void Send(std::string text);
  void SendBinary(std::string bytes);
  // The next text frame; nullopt when none came within `wait` or the connection is closed and drained.
  std::optional<std::string> Next(std::chrono::milliseconds wait = std::chrono::seconds(10));
  // Waits until the server has closed the connection; its close code, or -1 when it stayed open.
  int WaitClosed(std::chrono::milliseconds wait = std::chrono::seconds(10));
  void Close();

  // The HTTP status with which the server refuses a handshake (0: it did not refuse).
  static int RefusedStatus(std::uint16_t port, const std::string& token, bool sendHeader = true);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl;
};

struct HttpAnswer {
  int Status = 0;
  std::string Body;
};
HttpAnswer HttpGet(std::uint16_t port, const std::string& path, const std::string& token);

}  // namespace tarkamon::server::testing
