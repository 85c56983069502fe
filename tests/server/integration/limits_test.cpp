// The listener under pressure: the cap of connections per address, and a process out of file handles that pauses
// its accept loop and reports the condition once per interval instead of spinning and logging every failure.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "program.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

// An open, idle TCP connection to 127.0.0.1:port (from `from`).
int Connect(std::uint16_t port, const char* from = "127.0.0.1") {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from, &local.sin_addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when the server closed the connection without a word (the read ends at once with nothing).
bool ClosedByServer(int fd) {
  timeval wait{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char byte;
  return ::recv(fd, &byte, 1, 0) == 0;
}

class LimitsTest : public ServerTest {};

TEST_F(LimitsTest, AnAddressHoldsAtMostItsCapOfConnections) {
  Options().MaxConnectionsPerAddress = 3;
  StartServer();
  std::vector<int> held;
  for (int i = 0; i < 3; ++i) held.push_back(Connect(Service().Port()));
  for (int fd : held) ASSERT_GE(fd, 0);
  // The listener has seen the three once a request on a fresh connection of another address is answered.
  TestClient elsewhere(Service().BaseUrl());
  elsewhere.SetLocalAddress("127.0.0.2");
  EXPECT_EQ(elsewhere.Get("/version").Status, 200) << "another address is not limited";
  int fourth = Connect(Service().Port());
  ASSERT_GE(fourth, 0);
  EXPECT_TRUE(ClosedByServer(fourth));
  ::close(fourth);
  EXPECT_EQ(Service().Http().Totals().RefusedPerAddress, 1u);

  // A connection that ends frees its place.
  ::close(held.back());
  held.pop_back();
  HttpResult answer;
  for (int i = 0; i < 200 && answer.Status != 200; ++i) {
    answer = Client().Get("/version");
    if (answer.Status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(answer.Status, 200);
  for (int fd : held) ::close(fd);
}

TEST_F(LimitsTest, OutOfFileHandlesTheListenerPausesAndReportsOncePerInterval) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime needs file handles of its own for its checks (it probes memory through a pipe), so a
  // process without any reports false errors and stops: this case runs in the plain build only.
  GTEST_SKIP() << "not meaningful under the sanitizers";
#endif
  Program program({"--port", "0", "--db", dir.File("fds.db"), "--no-matches", "--max-connections-per-address", "1000"},
                  48);
  auto url = program.ReadUntil(std::regex(R"(listening on http://127\.0\.0\.1:([0-9]+))"));
  ASSERT_TRUE(url) << program.Output();
  auto port = static_cast<std::uint16_t>(std::stoi(*url));
  // Far more connections than the process has handles: the kernel completes them, the server cannot take them.
  std::vector<int> held;
  for (int i = 0; i < 120; ++i) {
    int fd = Connect(port);
    if (fd >= 0) held.push_back(fd);
  }
  ASSERT_GT(held.size(), 60u);
  // The first report comes at once; give a spinning listener time to show itself.
  ASSERT_TRUE(program.ReadUntil(std::regex("accept failed")));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int fd : held) ::close(fd);
  // The server serves again once handles are free.
  HttpResult answer;
  TestClient client("http://127.0.0.1:" + *url);
  for (int i = 0; i < 300 && answer.Status != 200; ++i) {
    answer = client.Get("/version");
    if (answer.Status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(program.Stop(SIGTERM), 0);
  std::size_t lines = 0;
  for (std::size_t at = program.Output().find("accept failed"); at != std::string::npos;
       at = program.Output().find("accept failed", at + 1))
    ++lines;
  EXPECT_GE(lines, 1u);
  EXPECT_LE(lines, 2u) << "one line per interval, not one per failure";
  EXPECT_NE(program.Output().find("times since the last report"), std::string::npos);
}

}  // namespace
}  // namespace tarkamon::server::testing
