// A small blocking HTTP client for the backend tests (libcurl easy, one keep-alive connection per client).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarkamon::server::testing {

struct HttpResult {
  long Status = 0;  // 0: no answer
  std::string Body;
  std::string ContentType;
  std::string Error;       // the transport's error text when there was no answer
  std::string HeaderText;  // the status line and header fields as received
};

// Sends `request` as it is on a fresh connection to 127.0.0.1:port and returns everything read until the server
// closes it (the request should ask for "Connection: close" or be one the server closes on).
std::string RawExchange(std::uint16_t port, std::string_view request);

class TestClient {
 public:
  explicit TestClient(std::string baseUrl);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  HttpResult Get(std::string_view path, std::optional<std::string> token = std::nullopt);
  // POSTs `body` as it is (bytes, not re-encoded) with Content-Type application/json.
  HttpResult Post(std::string_view path, std::string_view body, std::optional<std::string> token = std::nullopt);
  HttpResult Send(std::string_view method, std::string_view path, std::string_view body,
                  const std::vector<std::pair<std::string, std::string>>& headers);

  void SetBaseUrl(std::string url) { baseUrl = std::move(url); }
  // Trust this PEM certificate for https (peer and host name are verified).
  void SetCaFile(std::string file) { caFile = std::move(file); }
  // Connect from this local address (another loopback address stands for another client's address).
  void SetLocalAddress(std::string address) { localAddress = std::move(address); }

 private:
  std::string baseUrl;
  std::string caFile;
  std::string localAddress;
  void* curl;
};

}  // namespace tarkamon::server::testing
