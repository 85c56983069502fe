#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/json/record_io.hpp"
#include "live_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

// A WebSocket handshake on a bare socket from `local` (an address of 127/8) that then never reads nor answers a
// close: what a client opening connections in a loop looks like to the server.
class RawSocket {
 public:
  RawSocket(std::uint16_t port, const std::string& token, const std::string& local = "127.0.0.1") {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, local.c_str(), &from.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) throw std::runtime_error("bind");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) throw std::runtime_error("connect");
    std::string request =
        "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nToken: " +
        token + "\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
      throw std::runtime_error("send");
  }
  ~RawSocket() { ::close(fd); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  // The status of the handshake's answer (101 accepted); 0 when none came.
  int Status() {
    while (text.find("\r\n\r\n") == std::string::npos)
      if (!ReadSome(std::chrono::seconds(10))) return 0;
    return std::stoi(text.substr(9, 3));
  }
  // Reads until the server ends the connection; false when it was still open after `watchdog`.
  bool WaitEnded(std::chrono::milliseconds watchdog) {
    while (ReadSome(watchdog)) {
    }
    return ended;
  }

 private:
  bool ReadSome(std::chrono::milliseconds wait) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ended = true;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  int fd = -1;
  std::string text;
  bool ended = false;
};

class SocketTest : public LiveTest {
 protected:
  SocketTest() {
    Options().Live.Socket.HandshakeTimeout = std::chrono::seconds(60);
    StartServer();
  }
};

TEST_F(SocketTest, TheHandshakeNeedsALiveSessionToken) {
  EXPECT_EQ(WsTestClient::RefusedStatus(Port(), "", /*sendHeader=*/false), 401);
  EXPECT_EQ(WsTestClient::RefusedStatus(Port(), ""), 401);
  EXPECT_EQ(WsTestClient::RefusedStatus(Port(), "0123456789abcdef0123456789abcdef"), 401);
  auto token = Service().Auth().Guest(Tarkamon::GuestAuthRequest{"device-t"}, "127.0.0.1");
  EXPECT_EQ(WsTestClient::RefusedStatus(Port(), token), 0);
  EXPECT_FALSE(log->Contains(token)) << "the token never reaches the log";
}

TEST_F(SocketTest, PingIsAnsweredWithExactlyPong) {
  Player p = Join("device-p");
  p.Socket->Send(R"({"type":"ping","data":"","client_id":")" + p.Token + R"("})");
  EXPECT_EQ(p.Socket->Next(), R"({"type":"pong"})");
  EXPECT_FALSE(log->Contains(p.Token));
}

TEST_F(SocketTest, ANewConnectionOfTheSameUserReplacesTheOld) {
  Player p = Join("device-p");
  auto first = std::move(p.Socket);
  p.Socket = std::make_unique<WsTestClient>(Port(), p.Token);
  EXPECT_EQ(first->WaitClosed(), 1000);
  Send(p, "find_match");
  EXPECT_EQ(Expect(p, "status"), "Searching for an opponent");
  EXPECT_TRUE(log->Contains("a newer connection replaces"));
}

TEST_F(SocketTest, AReplacedConnectionIsClosedAtOnceEvenWhenItsPeerNeverAnswers) {
  Player p = Join("device-p");
  p.Socket.reset();
  RawSocket old(Port(), p.Token);
  ASSERT_EQ(old.Status(), 101);
  p.Socket = std::make_unique<WsTestClient>(Port(), p.Token);
  // The watchdog is far below the handshake time-out (60 s here) that a lingering close would wait for.
  EXPECT_TRUE(old.WaitEnded(std::chrono::seconds(20))) << "the replaced connection is shut without the peer's answer";
  Send(p, "find_match");
  EXPECT_EQ(Expect(p, "status"), "Searching for an opponent");
}

class SocketCapTest : public LiveTest {
 protected:
  SocketCapTest() {
    Options().Live.Socket.MaxConnectionsPerAddress = 3;
    Options().Live.Socket.MaxConnectionsPerUser = 2;
    // A replaced connection whose peer never answers stays until this: the caps are what bounds them.
    Options().Live.Socket.CloseAtOnceWait = std::chrono::seconds(60);
    StartServer();
  }
};

TEST_F(SocketCapTest, ConnectionsAreCappedPerUserAndPerAddress) {
  // One token in a loop: beyond the user's cap every handshake is refused, whatever the replaced ones do.
  auto token = Service().Auth().Guest(Tarkamon::GuestAuthRequest{"device-loop"}, "127.0.0.1");
  std::vector<std::unique_ptr<RawSocket>> loop;
  int accepted = 0, refused = 0;
  for (int i = 0; i < 20; ++i) {
    loop.push_back(std::make_unique<RawSocket>(Port(), token, "127.0.0.2"));
    int status = loop.back()->Status();
    accepted += status == 101;
    refused += status == 429;
  }
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(refused, 18);
  loop.clear();

  // Several players from one address: the address's cap.
  std::vector<std::unique_ptr<RawSocket>> fromOne;
  std::vector<int> statuses;
  for (int i = 0; i < 5; ++i) {
    auto user = Service().Auth().Guest(Tarkamon::GuestAuthRequest{"device-" + std::to_string(i)}, "127.0.0.1");
    fromOne.push_back(std::make_unique<RawSocket>(Port(), user, "127.0.0.3"));
    statuses.push_back(fromOne.back()->Status());
  }
  EXPECT_EQ(statuses, (std::vector<int>{101, 101, 101, 429, 429}));
  // Another address is not held up by it, and the server still answers.
  Player other = Join("device-other");
  Send(other, "find_match");
  EXPECT_EQ(Expect(other, "status"), "Searching for an opponent");
  EXPECT_EQ(Get("/version", other).Status, 200);
}

TEST_F(SocketTest, BadInputIsDroppedWithALogLineAndTheConnectionAndMatchGoOn) {
  auto [me, other] = StartedMatch();
  auto before = Sync(me);
  auto stored = StorageDump();
  auto tile = Target(before, me.Id);
  const std::string big(1 << 20, 'x');
  const std::string bigJson = R"({"type":"open_question","data":{"id":)" + std::to_string(tile) + R"(},"pad":")" +
                              std::string(1 << 20, 'y') + R"(","client_id":")" + me.Id + R"("})";
  for (const std::string& frame : std::vector<std::string>{
           "not json", "[1,2,3]", "42", R"({"data":null})", R"({"type":""})", R"({"type":7,"client_id":"x"})",
           R"({"type":"open_question","client_id":7})", R"({"type":"no_such_type","client_id":")" + me.Id + R"("})",
           R"({"type":"open_question","data":{"id":"7"},"client_id":")" + me.Id + R"("})",
           R"({"type":"open_question","data":{"id":99999999999},"client_id":")" + me.Id + R"("})",
           R"({"type":"open_question","data":{"id":-5},"client_id":")" + me.Id + R"("})",
           R"({"type":"answer_question","data":[],"client_id":")" + me.Id + R"("})",
           R"({"type":"find_match","client_id":")" + me.Id + R"(")",  // cut short
           std::string(600, '[') + std::string(600, ']'), big, bigJson}) {
    me.Socket->Send(frame);
  }
  me.Socket->SendBinary(R"({"type":"sync_state","client_id":")" + me.Id + R"("})");
  // Everything above was handled and dropped: the next message is the answer to this request, and the state is
  // as it was.
  auto after = Sync(me);
  EXPECT_TRUE(engine::json::ToJson(after) == engine::json::ToJson(before)) << "the state changed";
  EXPECT_EQ(StorageDump(), stored);
  EXPECT_EQ(Sync(other).CurrentTurn, me.Id);
  for (const char* line : {"not JSON", "not a JSON object", "without a \"type\"", "wrong kind", "unknown message type",
                           "frame of 1048576 bytes", "binary frame", "without an object with an \"id\"",
                           "which the map", "malformed data"})
    EXPECT_TRUE(log->Contains(engine::log::Level::Warning, line)) << line;
  // And the match goes on.
  Send(me, "open_question", Json{{"id", tile}});
  EXPECT_EQ(Expect(me, "opened_tile"), tile);
  EXPECT_EQ(Expect(other, "opened_tile"), tile);
}

TEST_F(SocketTest, ATokenSentAsAMessageTypeOrInABrokenFrameIsLoggedOnlyAsItsLengthAndAMaskedPrefix) {
  Player p = Join("device-mask");
  const std::string secret = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  p.Socket->Send(R"({"type":")" + secret + R"(","client_id":")" + p.Id + R"("})");
  p.Socket->Send(R"({"type":"sync_state","client_id":")" + p.Id + R"(","token":")" + secret + R"(",)");
  p.Socket->Send(R"({"type":"find_match","client_id":")" + p.Id + R"(","data":7,"x":)" + secret + "}");
  p.Socket->Send(R"({"type":"ping","client_id":"-"})");
  EXPECT_EQ(p.Socket->Next(), R"({"type":"pong"})");
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "unknown message type (64 bytes \"9f***\")"));
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "not JSON dropped ("));
  for (const auto& e : log->Entries())
    for (std::size_t at = 0; at + 8 <= secret.size(); ++at)
      ASSERT_EQ(e.message.find(secret.substr(at, 8)), std::string::npos) << e.message;
}

TEST_F(SocketTest, ATextFrameThatIsNotUtf8EndsTheConnectionButNotTheMatch) {
  // The WebSocket protocol requires failing such a connection (close code 1007); the player connects again.
  auto [me, other] = StartedMatch();
  me.Socket->Send("{\"type\":\"ping\",\"data\":\"\xff\xfe\"}");
  EXPECT_EQ(me.Socket->WaitClosed(), 1007);
  EXPECT_EQ(Sync(other).CurrentTurn, me.Id);
  Reconnect(me);
  auto state = Sync(me);
  auto tile = Target(state, me.Id);
  Send(me, "open_question", Json{{"id", tile}});
  EXPECT_EQ(Expect(other, "opened_tile"), tile);
}

TEST_F(SocketTest, AFloodIsCutToTheAllowanceAndTheConnectionGoesOn) {
  Player p = Join("device-p");
  const std::string ping = R"({"type":"ping","data":"","client_id":"-"})";
  for (int i = 0; i < 200; ++i) p.Socket->Send(ping);
  // The allowance is 60 frames at once; time does not move until all 200 are read, so the rest are dropped.
  ASSERT_TRUE(Service().Live()->Socket().WaitForFrames(200, std::chrono::seconds(10)));
  EXPECT_EQ(Service().Live()->Socket().Totals().FramesDropped, 140u);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(p.Socket->Next(), R"({"type":"pong"})") << i;
  Advance(10);
  Send(p, "find_match");
  EXPECT_EQ(Expect(p, "status"), "Searching for an opponent");
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "too many frames, dropping"));
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "flood over, 140 frames were dropped"));
}

}  // namespace
}  // namespace tarkamon::server::testing
