// A scripted HTTP/1.1 server on 127.0.0.1 (ephemeral port) for tests of HTTP clients over real sockets. Each
// connection carries one request; the reply comes from the handler, else from the queue, else a 404. A reply can
// wait before answering (real time) or drop the connection without a word. Every request is recorded as received.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct ScriptedReply {
  int Status = 200;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // besides Content-Length and Connection
  double DelaySeconds = 0;                                   // wait this long (real time) before answering
  bool Drop = false;                                         // close the connection without answering
};

struct RecordedRequest {
  std::string Method;
  std::string Target;                                        // path and query as sent
  std::vector<std::pair<std::string, std::string>> Headers;  // in the order received
  std::string Body;

  // The first header of that name, case-insensitive.
  std::optional<std::string> Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const { return Header(name).has_value(); }
};

class HttpScriptServer {
 public:
  HttpScriptServer();
  ~HttpScriptServer();
  HttpScriptServer(const HttpScriptServer&) = delete;
  HttpScriptServer& operator=(const HttpScriptServer&) = delete;

  int Port() const;
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>", no trailing "/"

  void Enqueue(ScriptedReply reply);
  // Answers every request; takes precedence over the queue.
  void SetHandler(std::function<ScriptedReply(const RecordedRequest&)> handler);

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace testing_support
