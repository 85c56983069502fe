#include "slow_peer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace tarkamon::server::testing {

SlowPeer::SlowPeer(std::uint16_t port, const std::string& token) {
  fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  int small = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("connect");
  std::string request =
      "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nToken: " +
      token + "\r\n\r\n";
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
    throw std::runtime_error("send");
  // The answer's header, byte by byte, so nothing after it is taken from the socket.
  std::string answer;
  char c;
  while (answer.size() < 4096 && ::recv(fd, &c, 1, 0) == 1) {
    answer += c;
    if (answer.ends_with("\r\n\r\n")) break;
  }
  upgraded = answer.rfind("HTTP/1.1 101", 0) == 0;
}

SlowPeer::~SlowPeer() {
  if (fd >= 0) ::close(fd);
}

bool SlowPeer::SendText(std::string_view text) {
  std::vector<unsigned char> frame{0x81};
  if (text.size() < 126) {
    frame.push_back(static_cast<unsigned char>(0x80 | text.size()));
  } else {
    frame.push_back(0x80 | 126);
    frame.push_back(static_cast<unsigned char>(text.size() >> 8));
    frame.push_back(static_cast<unsigned char>(text.size() & 0xff));
  }
  const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
  frame.insert(frame.end(), mask, mask + 4);
  for (std::size_t i = 0; i < text.size(); ++i) frame.push_back(static_cast<unsigned char>(text[i]) ^ mask[i % 4]);
  return ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
}

}  // namespace tarkamon::server::testing
