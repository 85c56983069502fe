// A WebSocket client that never reads: a raw socket with a tiny receive buffer that completes the handshake and
// then only sends. What the backend writes to it piles up in the backend's own queue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarkamon::server::testing {

class SlowPeer {
 public:
  // Connects to 127.0.0.1:port with the session token and reads the handshake's answer (only that).
  SlowPeer(std::uint16_t port, const std::string& token);
  ~SlowPeer();
  SlowPeer(const SlowPeer&) = delete;
  SlowPeer& operator=(const SlowPeer&) = delete;

  bool Upgraded() const { return upgraded; }
  // One masked text frame; false when the connection no longer takes data.
  bool SendText(std::string_view text);

 private:
  int fd = -1;
  bool upgraded = false;
};

}  // namespace tarkamon::server::testing
