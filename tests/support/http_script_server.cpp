#include "support/http_script_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// Reads one request; false when the peer closed early or sent something that is not HTTP.
bool ReadRequest(int fd, RecordedRequest& out) {
  std::string data;
  char buffer[16384];
  size_t headerEnd;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > (1u << 20)) return false;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<size_t>(n));
  }
  std::string_view head(data.data(), headerEnd);
  size_t lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  size_t sp1 = requestLine.find(' ');
  size_t sp2 = requestLine.find(' ', sp1 == std::string_view::npos ? sp1 : sp1 + 1);
  if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return false;
  out.Method = std::string(requestLine.substr(0, sp1));
  out.Target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
  size_t contentLength = 0;
  size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(pos, end - pos);
    size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string name(line.substr(0, colon));
      std::string value = Trim(line.substr(colon + 1));
      if (EqualsIgnoreCase(name, "Content-Length")) contentLength = std::stoul(value);
      out.Headers.emplace_back(std::move(name), std::move(value));
    }
    pos = end + 2;
  }
  out.Body = data.substr(headerEnd + 4);
  while (out.Body.size() < contentLength) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    out.Body.append(buffer, static_cast<size_t>(n));
  }
  out.Body.resize(contentLength);
  return true;
}

}  // namespace

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : Headers)
    if (EqualsIgnoreCase(n, name)) return v;
  return std::nullopt;
}

struct HttpScriptServer::State {
  int listenFd = -1;
  int wakePipe[2] = {-1, -1};
  int port = 0;
  std::thread acceptor;

  mutable std::mutex mutex;
  std::condition_variable stopSignal;
  bool stopping = false;
  std::deque<ScriptedReply> queue;
  std::function<ScriptedReply(const RecordedRequest&)> handler;
  std::vector<RecordedRequest> requests;
  std::vector<int> openFds;
  std::vector<std::thread> connections;

  void Accept();
  void Serve(int fd);
  ScriptedReply Pick(const RecordedRequest& request);
};

ScriptedReply HttpScriptServer::State::Pick(const RecordedRequest& request) {
  std::function<ScriptedReply(const RecordedRequest&)> h;
  {
    std::lock_guard lock(mutex);
    requests.push_back(request);
    if (handler) {
      h = handler;
    } else if (!queue.empty()) {
      ScriptedReply r = std::move(queue.front());
      queue.pop_front();
      return r;
    } else {
      return ScriptedReply{404, "", {}, 0, false};
    }
  }
  return h(request);
}

void HttpScriptServer::State::Serve(int fd) {
  RecordedRequest request;
  if (ReadRequest(fd, request)) {
    ScriptedReply reply = Pick(request);
    bool stopped = false;
    if (reply.DelaySeconds > 0) {
      std::unique_lock lock(mutex);
      stopped = stopSignal.wait_for(lock, std::chrono::duration<double>(reply.DelaySeconds), [&] { return stopping; });
    }
    if (!reply.Drop && !stopped) {
      std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) + "\r\n";
      head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\nConnection: close\r\n";
      bool hasType = false;
      for (const auto& [n, v] : reply.Headers) {
        head += n + ": " + v + "\r\n";
        hasType = hasType || EqualsIgnoreCase(n, "Content-Type");
      }
      if (!hasType) head += "Content-Type: application/json\r\n";
      head += "\r\n";
      if (SendAll(fd, head)) SendAll(fd, reply.Body);
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  std::lock_guard lock(mutex);
  openFds.erase(std::remove(openFds.begin(), openFds.end(), fd), openFds.end());
  ::close(fd);
}

void HttpScriptServer::State::Accept() {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept(listenFd, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex);
    if (stopping) {
      ::close(fd);
      return;
    }
    openFds.push_back(fd);
    connections.emplace_back([this, fd] { Serve(fd); });
  }
}

HttpScriptServer::HttpScriptServer() : state(std::make_unique<State>()) {
  State& s = *state;
  if (::pipe(s.wakePipe) != 0) throw std::runtime_error("HttpScriptServer: pipe failed");
  s.listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s.listenFd < 0) throw std::runtime_error("HttpScriptServer: socket failed");
  int one = 1;
  ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s.listenFd, 64) != 0)
    throw std::runtime_error("HttpScriptServer: bind/listen failed");
  socklen_t len = sizeof addr;
  ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  s.port = ntohs(addr.sin_port);
  s.acceptor = std::thread([&s] { s.Accept(); });
}

HttpScriptServer::~HttpScriptServer() {
  State& s = *state;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
    for (int fd : s.openFds) ::shutdown(fd, SHUT_RDWR);
  }
  s.stopSignal.notify_all();
  char byte = 1;
  [[maybe_unused]] ssize_t w = ::write(s.wakePipe[1], &byte, 1);
  s.acceptor.join();
  // No new connection threads start once the acceptor has returned.
  for (auto& t : s.connections) t.join();
  ::close(s.listenFd);
  ::close(s.wakePipe[0]);
  ::close(s.wakePipe[1]);
}

int HttpScriptServer::Port() const { return state->port; }

std::string HttpScriptServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(state->port); }

void HttpScriptServer::Enqueue(ScriptedReply reply) {
  std::lock_guard lock(state->mutex);
  state->queue.push_back(std::move(reply));
}

void HttpScriptServer::SetHandler(std::function<ScriptedReply(const RecordedRequest&)> handler) {
  std::lock_guard lock(state->mutex);
  state->handler = std::move(handler);
}

std::vector<RecordedRequest> HttpScriptServer::Requests() const {
  std::lock_guard lock(state->mutex);
  return state->requests;
}

std::size_t HttpScriptServer::RequestCount() const {
  std::lock_guard lock(state->mutex);
  return state->requests.size();
}

}  // namespace testing_support
