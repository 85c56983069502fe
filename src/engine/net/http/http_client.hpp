// The HTTP platform client: libcurl's multi interface on one worker thread, so any number of requests run at once
// and none blocks a frame. Each completion is posted to the main loop (engine::main_thread::Post) and runs there.
//
// Safety defaults: TLS peer and host verification with the system CA store; no cookie engine; no proxy unless
// ClientOptions names one (the environment's proxy variables are ignored); http and https only; redirects are not
// followed, so caller headers such as a session token never travel to another host.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/http/http_types.hpp"

namespace engine::http {

struct ClientOptions {
  std::string Proxy;                         // empty: direct connections only
  std::string CaBundle;                      // empty: the system CA store
  std::size_t MaxResponseBytes = 64u << 20;  // a longer body ends the transfer as a transport failure
};

class Client {
 public:
  explicit Client(ClientOptions options = {});
  // Stops the worker. Requests still running are abandoned; their completions never run.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  using Completion = std::function<void(Response)>;

  // Checks the request and hands it to the worker; InvalidRequest when it cannot be sent. Thread-safe.
  void Send(Request request, Completion completion);

  // The process-wide client, created on first use.
  static Client& Default();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine::http
