#include "engine/json/record_io.hpp"
#include "live_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

class SocketTest : public LiveTest {
 protected:
  SocketTest() { StartServer(); }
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
