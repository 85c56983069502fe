#include "support/server_process.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <regex>
#include <thread>

namespace testing_support {
namespace {

// Decodes a chunked body; the text as it is when it is not well formed.
std::string Unchunked(const std::string& body) {
  std::string out;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t lineEnd = body.find("\r\n", at);
    if (lineEnd == std::string::npos) return body;
    std::size_t size = 0;
    try {
      size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
    } catch (const std::exception&) {
      return body;
    }
    if (size == 0) return out;
    if (lineEnd + 2 + size > body.size()) return body;
    out += body.substr(lineEnd + 2, size);
    at = lineEnd + 2 + size + 2;
  }
  return out;
}

}  // namespace

HttpReply HttpGet(std::uint16_t port, const std::string& path, const std::string& bearerToken) {
  HttpReply reply;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return reply;
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return reply;
  }
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!bearerToken.empty()) request += "Authorization: Bearer " + bearerToken + "\r\n";
  request += "\r\n";
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return reply;
  }
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  std::smatch status;
  if (!std::regex_search(text, status, std::regex(R"(^HTTP/1\.[01] ([0-9]{3}))"))) return reply;
  const std::size_t headersEnd = text.find("\r\n\r\n");
  if (headersEnd == std::string::npos) return reply;
  reply.status = std::stoi(status[1].str());
  reply.body = text.substr(headersEnd + 4);
  const std::string headers = text.substr(0, headersEnd);
  if (std::regex_search(headers, std::regex("transfer-encoding: *chunked", std::regex::icase)))
    reply.body = Unchunked(reply.body);
  return reply;
}

ServerProcess::ServerProcess(std::string binaryPath, std::filesystem::path dir, Rules r)
    : binary(std::move(binaryPath)), directory(std::move(dir)), rules(std::move(r)) {
  std::filesystem::create_directories(directory);
}

ServerProcess::~ServerProcess() { Stop(); }

std::string ServerProcess::OutputFile() const {
  return (directory / ("server-" + std::to_string(runs) + ".txt")).string();
}

std::string ServerProcess::Output() const {
  std::string all;
  for (int run = 1; run <= runs; ++run)
    all += ReadFile((directory / ("server-" + std::to_string(run) + ".txt")).string());
  return all;
}

std::string ServerProcess::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
std::string ServerProcess::SocketUrl() const { return "ws://127.0.0.1:" + std::to_string(port) + "/ws"; }

std::vector<std::string> ServerProcess::ClientArguments() const {
  return {"--set", "rest_base_url=" + BaseUrl(), "--set", "socket_url=" + SocketUrl()};
}

bool ServerProcess::Running() { return child && child->Running(); }

bool ServerProcess::Start() {
  error.clear();
  if (Running()) return true;
  ++runs;
  std::vector<std::string> args{"--bind",     "127.0.0.1",
                                "--port",     std::to_string(port),
                                "--db",       DatabaseFile().string(),
                                "--data-dir", directory.string(),
                                "--bot-wait", std::to_string(rules.botWaitSeconds)};
  if (rules.matchSeconds > 0) args.insert(args.end(), {"--match-seconds", std::to_string(rules.matchSeconds)});
  if (rules.turnSeconds > 0) args.insert(args.end(), {"--turn-seconds", std::to_string(rules.turnSeconds)});
  args.insert(args.end(), rules.extraArgs.begin(), rules.extraArgs.end());
  child = std::make_unique<ClientProcess>(binary, args, OutputFile());
  if (!child->Spawned()) {
    error = "the server binary " + binary + " could not be started";
    return false;
  }
  const std::regex listening(R"(listening on http://127\.0\.0\.1:([0-9]+))");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::smatch found;
  std::string text;  // outlives the loop: `found` points into it
  for (;;) {
    text = ReadFile(OutputFile());
    if (std::regex_search(text, found, listening)) break;
    if (!child->Running() || std::chrono::steady_clock::now() > deadline) {
      error = child->Running() ? "the server did not say where it listens" : "the server exited before listening";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  port = static_cast<std::uint16_t>(std::stoi(found[1].str()));
  while (HttpGet(port, "/version").status != 200) {
    if (!child->Running() || std::chrono::steady_clock::now() > deadline) {
      error = "the server does not answer GET /version on port " + std::to_string(port);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int ServerProcess::Stop() {
  if (!child) return -1;
  if (child->Running()) {
    child->Signal(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (child->Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (child->Running()) {
      error = "the server did not stop on SIGTERM; killed";
      child->Signal(SIGKILL);
    }
  }
  const int code = child->Wait();
  child.reset();
  return code;
}

bool ServerProcess::Kill() {
  if (!child || !child->Running()) return false;
  child->Signal(SIGKILL);
  const int code = child->Wait();
  child.reset();
  return code == -1;
}

bool ServerProcess::WaitForOutput(const std::string& fragment, std::chrono::seconds deadline) {
  if (!child) return ReadFile(OutputFile()).find(fragment) != std::string::npos;
  return testing_support::WaitForOutput(*child, OutputFile(), fragment, deadline);
}

}  // namespace testing_support
