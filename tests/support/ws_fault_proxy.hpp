// A TCP proxy on 127.0.0.1 in front of a backend, for tests of bad networks: plain HTTP passes through untouched;
// on a WebSocket upgrade it reads the backend's frames and, every N-th frame, drops the connection (both sides)
// instead of delivering that frame. It can also refuse everything for a while (a backend that is down).
// Runs on its own thread.
#pragma once

#include <memory>
#include <string>

namespace testing_support {

class WsFaultProxy {
 public:
  // dropEvery 0: never drop.
  WsFaultProxy(std::string upstreamHost, int upstreamPort, int dropEvery);
  ~WsFaultProxy();
  WsFaultProxy(const WsFaultProxy&) = delete;
  WsFaultProxy& operator=(const WsFaultProxy&) = delete;

  int Port() const;
  std::string HttpUrl() const;  // http://127.0.0.1:<port>
  std::string WsUrl() const;    // ws://127.0.0.1:<port>/ws
  // While down, new connections are closed at once and open ones are dropped.
  void SetDown(bool down);
  int FramesSeen() const;
  int Drops() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl;
};

}  // namespace testing_support
