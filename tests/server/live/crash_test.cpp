// kill -9 of the backend during a match: after the restart the match is resumed for the players who come back
// (through "/game/active", "find_match" and "ready", as the client rejoins), or its fee is refunded when nobody
// does. Never lost.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sqlite3.h>
#include <unistd.h>

#include <thread>

#include "engine/json/record_io.hpp"
#include "live_fixture.hpp"
#include "protocol/wire/matched_player.hpp"
#include "server/integration/program.hpp"

namespace tarkamon::server::testing {
namespace {

const std::regex kListening(R"(listening on http://127\.0\.0\.1:([0-9]+))");

struct Human {
  std::string Token;
  std::string Id;
  std::unique_ptr<WsTestClient> Socket;
};

class CrashTest : public ::testing::Test {
 protected:
  std::unique_ptr<Program> Launch(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--port", "0", "--db", db, "--questions", bank, "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto program = std::make_unique<Program>(args);
    auto port = program->ReadUntil(kListening);
    EXPECT_TRUE(port) << program->Output();
    this->port = port ? static_cast<std::uint16_t>(std::stoi(*port)) : 0;
    return program;
  }
  Human SignIn(const std::string& device) {
    Human h;
    // The guest call is a POST; HttpGet is enough for the rest.
    TestClientPost(device, h);
    h.Socket = std::make_unique<WsTestClient>(port, h.Token);
    return h;
  }
  void TestClientPost(const std::string& device, Human& h);
  Json Next(Human& h) {
    auto text = h.Socket->Next();
    EXPECT_TRUE(text) << "no message";
    return text ? Json::parse(*text) : Json();
  }
  Json SkipTo(Human& h, const std::string& type) {
    for (int i = 0; i < 50; ++i) {
      auto m = Next(h);
      if (m.is_null()) break;
      if (m["type"] == type) return m["data"];
    }
    ADD_FAILURE() << "no " << type;
    return Json();
  }
  void Send(Human& h, const std::string& type) {
    h.Socket->Send(Json{{"type", type}, {"data", nullptr}, {"client_id", h.Id}}.dump());
  }
  std::int64_t Gold(const Human& h) {
    auto r = HttpGet(port, "/wallet", h.Token);
    EXPECT_EQ(r.Status, 200) << r.Body;
    return Json::parse(r.Body)["data"]["gold"].get<std::int64_t>();
  }
  bool Active(const Human& h) {
    auto r = HttpGet(port, "/game/active", h.Token);
    EXPECT_EQ(r.Status, 200) << r.Body;
    return Json::parse(r.Body)["data"]["active"].get<bool>();
  }
  // Two humans matched, ready and started; the start state as both saw it.
  // The match's first checkpoint is written on the storage thread after "game_started" goes out; a kill before it
  // lands leaves a match with nothing to resume (refunded at start), which is another test's case. Waits for it.
  bool CheckpointStored() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
      sqlite3* handle = nullptr;
      int stored = 0;
      if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 100);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM live_matches WHERE state <> ''", -1, &q, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
          stored = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
      }
      sqlite3_close(handle);
      if (stored > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  Json StartMatch(Human& a, Human& b) {
    Send(a, "find_match");
    Send(b, "find_match");
    SkipTo(a, "matched_player");
    SkipTo(b, "matched_player");
    Send(a, "ready");
    Send(b, "ready");
    SkipTo(b, "game_started");
    return SkipTo(a, "game_started");
  }

  testing_support::TempDir dir;
  std::string db = dir.File("crash.db");
  std::string bank = WriteFixtureBank(dir.Path()).string();
  std::uint16_t port = 0;
};

void CrashTest::TestClientPost(const std::string& device, Human& h) {
  // A tiny blocking POST over a raw socket: the live tests have no HTTP client of their own.
  std::string body = Json{{"device_id", device}}.dump();
  std::string request =
      "POST /auth/guest HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Connection: close\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  auto json = Json::parse(answer.substr(answer.find("\r\n\r\n") + 4));
  h.Token = json["data"]["token"].get<std::string>();
  auto account = HttpGet(port, "/account", h.Token);
  h.Id = Json::parse(account.Body)["data"]["account"]["user_id"].get<std::string>();
}

TEST_F(CrashTest, AMatchKilledWithTheBackendIsResumedForThePlayersWhoComeBack) {
  std::int64_t goldA = 0, goldB = 0;
  Json started;
  Human a, b;
  {
    auto program = Launch({"--bot-wait", "600"});
    a = SignIn("crash-a");
    b = SignIn("crash-b");
    goldA = Gold(a);
    goldB = Gold(b);
    started = StartMatch(a, b);
    EXPECT_EQ(Gold(a), goldA - 50);
    ASSERT_TRUE(CheckpointStored());
    ::kill(program->Pid(), SIGKILL);
    program->Wait();
  }
  a.Socket.reset();
  b.Socket.reset();
  auto program = Launch({"--bot-wait", "600", "--ready-timeout", "600"});
  // Settled before the program listens.
  EXPECT_NE(program->Output().find("1 matches were left unfinished: 1 wait"), std::string::npos) << program->Output();
  EXPECT_EQ(Gold(a), goldA - 50) << "the fee is neither lost nor refunded while the match waits";
  for (Human* h : {&a, &b}) {
    EXPECT_TRUE(Active(*h)) << "the client learns of its match at start";
    h->Socket = std::make_unique<WsTestClient>(port, h->Token);
    Send(*h, "find_match");
    auto matched = engine::json::FromJson<Tarkamon::MatchedPlayer>(SkipTo(*h, "matched_player"));
    EXPECT_TRUE(matched.IsReconnect);
    Send(*h, "ready");
  }
  auto resumed = SkipTo(a, "game_started");
  EXPECT_EQ(resumed["tiles"], started["tiles"]);
  EXPECT_EQ(resumed["current_turn"], started["current_turn"]);
  SkipTo(b, "game_started");
  // A graceful stop now gives the fee back, once.
  EXPECT_EQ(program->Stop(SIGTERM), 0);
  program = Launch({});
  EXPECT_EQ(Gold(a), goldA);
  EXPECT_EQ(Gold(b), goldB);
  EXPECT_FALSE(Active(a));
  program->Stop(SIGTERM);
}

TEST_F(CrashTest, AMatchNobodyComesBackToAfterTheCrashIsRefunded) {
  Human a, b;
  std::int64_t goldA = 0, goldB = 0;
  {
    auto program = Launch({"--bot-wait", "600"});
    a = SignIn("gone-a");
    b = SignIn("gone-b");
    goldA = Gold(a);
    goldB = Gold(b);
    StartMatch(a, b);
    ASSERT_TRUE(CheckpointStored());
    ::kill(program->Pid(), SIGKILL);
    program->Wait();
  }
  a.Socket.reset();
  b.Socket.reset();
  auto program = Launch({"--ready-timeout", "0.2"});
  EXPECT_NE(program->ReadUntil(std::regex("nobody came back to the resumed match")), std::nullopt);
  // The refund is written right after that line.
  for (int i = 0; i < 500 && Gold(a) != goldA; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Gold(a), goldA);
  EXPECT_EQ(Gold(b), goldB);
  EXPECT_FALSE(Active(a));
  program->Stop(SIGTERM);
}

}  // namespace
}  // namespace tarkamon::server::testing
