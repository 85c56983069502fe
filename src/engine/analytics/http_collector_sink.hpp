// Sends events in batches to an HTTP collector (POST of a JSON array, Content-Type application/json) from a worker
// thread, using libcurl. Only http and https addresses are accepted; TLS peers are verified; redirects are not
// followed. A batch that fails (transport error or a status outside 2xx) stays in the bounded buffer and is retried
// after a growing delay; the first failure of a run of failures is logged once, and the recovery too.
#pragma once

#include <chrono>
#include <string>

#include "engine/analytics/queued_sink.hpp"

namespace engine::analytics {

class HttpCollectorSink final : public QueuedSink {
 public:
  struct HttpOptions {
    std::size_t capacity = 10000;
    std::size_t batchSize = 100;  // events per request
    std::chrono::milliseconds interval{2000};
    std::chrono::milliseconds timeout{5000};
    std::chrono::milliseconds connectTimeout{3000};
  };

  // True for an address this sink can post to (http:// or https:// with a host).
  static bool IsSupportedAddress(const std::string& url);

  explicit HttpCollectorSink(std::string url);
  HttpCollectorSink(std::string url, HttpOptions options);
  ~HttpCollectorSink() override;

 private:
  std::size_t Deliver(const std::vector<Event>& batch) override;
  bool Post(const std::string& body, std::string& error);

  std::string url;
  HttpOptions httpOptions;
  bool failing = false;  // worker thread only
};

}  // namespace engine::analytics
