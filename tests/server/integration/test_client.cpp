#include "test_client.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tarkamon::server::testing {
namespace {

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

TestClient::TestClient(std::string baseUrl) : baseUrl(std::move(baseUrl)), curl(curl_easy_init()) {
  if (!curl) throw std::runtime_error("curl_easy_init failed");
}

TestClient::~TestClient() { curl_easy_cleanup(static_cast<CURL*>(curl)); }

HttpResult TestClient::Get(std::string_view path, std::optional<std::string> token) {
  std::vector<std::pair<std::string, std::string>> headers;
  if (token) headers.emplace_back("token", *token);
  return Send("GET", path, {}, headers);
}

HttpResult TestClient::Post(std::string_view path, std::string_view body, std::optional<std::string> token) {
  std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"}};
  if (token) headers.emplace_back("token", *token);
  return Send("POST", path, body, headers);
}

HttpResult TestClient::Send(std::string_view method, std::string_view path, std::string_view body,
                            const std::vector<std::pair<std::string, std::string>>& headers) {
  auto* handle = static_cast<CURL*>(curl);
  curl_easy_reset(handle);
  std::string url = baseUrl + std::string(path);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  if (!caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
  std::string interface = "host!" + localAddress;
  if (!localAddress.empty()) curl_easy_setopt(handle, CURLOPT_INTERFACE, interface.c_str());
  if (method == "POST") {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  } else if (method != "GET") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, std::string(method).c_str());
  }
  curl_slist* list = nullptr;
  list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
  for (const auto& [name, value] : headers) list = curl_slist_append(list, (name + ": " + value).c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list);
  HttpResult result;
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &result.Body);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Collect);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &result.HeaderText);
  CURLcode rc = curl_easy_perform(handle);
  curl_slist_free_all(list);
  if (rc != CURLE_OK) {
    result.Error = curl_easy_strerror(rc);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    result.Status = status;
    return result;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.Status);
  char* type = nullptr;
  curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &type);
  if (type) result.ContentType = type;
  return result;
}

std::string RawExchange(std::uint16_t port, std::string_view request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("connect");
  }
  (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

}  // namespace tarkamon::server::testing
