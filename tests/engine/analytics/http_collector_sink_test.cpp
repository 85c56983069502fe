#include "engine/analytics/http_collector_sink.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.hpp"

namespace engine::analytics {
namespace {

// A one-thread HTTP/1.1 server on 127.0.0.1 that records each request and answers with a chosen status.
class LoopbackCollector {
 public:
  struct Request {
    std::string head;
    std::string body;
  };

  LoopbackCollector() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 8) != 0)
      throw std::runtime_error("cannot listen on loopback");
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    thread = std::thread([this] { Serve(); });
  }

  ~LoopbackCollector() {
    stopping = true;
    shutdown(listener, SHUT_RDWR);
    thread.join();
    close(listener);
  }

  std::string Url(const std::string& suffix = "/collect") const {
    return "http://127.0.0.1:" + std::to_string(port) + suffix;
  }
  void SetStatus(int s) { status = s; }
  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex);
    return requests;
  }

 private:
  void Serve() {
    while (!stopping) {
      int client = accept(listener, nullptr, nullptr);
      if (client < 0) return;
      Handle(client);
      close(client);
    }
  }

  void Handle(int client) {
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos, length = 0;
    for (;;) {
      ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      data.append(buffer, static_cast<std::size_t>(n));
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        auto at = data.find("Content-Length: ");
        if (at != std::string::npos && at < headEnd) length = std::stoul(data.substr(at + 16));
      }
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
    }
    {
      std::lock_guard lock(mutex);
      requests.push_back({data.substr(0, headEnd), data.substr(headEnd + 4, length)});
    }
    std::string reply =
        "HTTP/1.1 " + std::to_string(status.load()) + " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  int listener = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::atomic<int> status{200};
  mutable std::mutex mutex;
  std::vector<Request> requests;
  std::thread thread;
};

Event Design(std::string name) {
  Event e;
  e.kind = EventKind::Design;
  e.name = std::move(name);
  return e;
}

HttpCollectorSink::HttpOptions Quiet(std::size_t batchSize) {
  HttpCollectorSink::HttpOptions o;
  o.batchSize = batchSize;
  o.interval = std::chrono::hours(1);  // only Flush sends
  return o;
}

TEST(HttpCollectorSink, PostsBatchesAsJsonArrays) {
  LoopbackCollector collector;
  HttpCollectorSink sink(collector.Url(), Quiet(2));
  sink.Accept(Design("A"));
  sink.Accept(Design("B"));
  sink.Accept(Design("C"));
  sink.Flush();

  auto requests = collector.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].head.rfind("POST /collect HTTP/1.1", 0), 0u) << requests[0].head;
  EXPECT_NE(requests[0].head.find("Content-Type: application/json"), std::string::npos);
  auto first = nlohmann::json::parse(requests[0].body);
  auto second = nlohmann::json::parse(requests[1].body);
  ASSERT_TRUE(first.is_array());
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]["name"], "A");
  EXPECT_EQ(first[1]["name"], "B");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["name"], "C");
  EXPECT_EQ(sink.QueuedCount(), 0u);
}

TEST(HttpCollectorSink, ARefusingCollectorKeepsTheEventsAndWarnsOnceWithoutSecrets) {
  LoopbackCollector collector;
  log::CaptureSink logs;
  HttpCollectorSink sink("http://user:hunter2@127.0.0.1:" +
                             collector.Url().substr(17, collector.Url().find('/', 17) - 17) + "/collect?key=s3cr3t",
                         Quiet(10));
  collector.SetStatus(503);
  sink.Accept(Design("Kept"));
  sink.Flush();
  sink.Flush();
  EXPECT_EQ(sink.QueuedCount(), 1u);
  EXPECT_EQ(collector.Requests().size(), 2u);
  EXPECT_EQ(logs.Count(log::Level::Warning, "did not take events (status 503)"), 1);
  EXPECT_FALSE(logs.Contains("hunter2"));
  EXPECT_FALSE(logs.Contains("s3cr3t"));

  collector.SetStatus(200);
  sink.Accept(Design("Later"));
  sink.Flush();
  EXPECT_EQ(sink.QueuedCount(), 0u);
  auto last = nlohmann::json::parse(collector.Requests().back().body);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0]["name"], "Kept");
  EXPECT_EQ(last[1]["name"], "Later");
  EXPECT_TRUE(logs.Contains(log::Level::Info, "takes events again"));
}

TEST(HttpCollectorSink, AnUnreachableCollectorIsNotFatal) {
  int port;
  {
    LoopbackCollector closed;
    port = std::stoi(closed.Url().substr(17));
  }
  log::CaptureSink logs;
  HttpCollectorSink sink("http://127.0.0.1:" + std::to_string(port) + "/", Quiet(10));
  sink.Accept(Design("Nobody"));
  sink.Flush();
  EXPECT_EQ(sink.QueuedCount(), 1u);
  EXPECT_EQ(logs.Count(log::Level::Warning, "did not take events"), 1);
}

TEST(HttpCollectorSink, AcceptsOnlyHttpAddresses) {
  EXPECT_TRUE(HttpCollectorSink::IsSupportedAddress("http://collector.local/e"));
  EXPECT_TRUE(HttpCollectorSink::IsSupportedAddress("https://collector.local"));
  EXPECT_FALSE(HttpCollectorSink::IsSupportedAddress("file:///etc/passwd"));
  EXPECT_FALSE(HttpCollectorSink::IsSupportedAddress("ftp://collector.local"));
  EXPECT_FALSE(HttpCollectorSink::IsSupportedAddress("http://"));
  EXPECT_FALSE(HttpCollectorSink::IsSupportedAddress("http:///path"));
  EXPECT_FALSE(HttpCollectorSink::IsSupportedAddress(""));
}

}  // namespace
}  // namespace engine::analytics
