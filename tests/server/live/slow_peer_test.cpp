// A client that never reads what the backend writes: its queue keeps only the newest state, and a queue that stays
// over the cap ends the connection.
#include "slow_peer.hpp"

#include <thread>

#include "live_fixture.hpp"
#include "server/match/match_service.hpp"

namespace tarkamon::server::testing {
namespace {

class SlowPeerTest : public LiveTest {
 protected:
  SlowPeerTest() { Options().Live.Socket.SendBufferBytes = 4096; }

  std::size_t StateBytes(const std::string& user) {
    std::size_t size = 0;
    Service().Live()->OnStrand(
        [&](match::MatchService& s) { size = s.MatchOf(user)->StateFrame("game_state")->size(); });
    return size;
  }
  // Waits (up to 10 s) until the socket counters satisfy `done`.
  template <class F>
  bool WaitFor(F done) {
    for (int i = 0; i < 1000; ++i) {
      if (done(Service().Live()->Socket().Totals())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string SyncFrame(const Player& p) { return R"({"type":"sync_state","client_id":")" + p.Id + R"("})"; }
};

TEST_F(SlowPeerTest, ANeverReadingPeerHoldsOnlyTheNewestStateAndStaysConnected) {
  StartServer();
  auto [me, other] = StartedMatch();
  std::size_t state = StateBytes(other.Id);
  SlowPeer peer(Port(), other.Token);
  ASSERT_TRUE(peer.Upgraded());
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(peer.SendText(SyncFrame(other)));
  ASSERT_TRUE(WaitFor([](const ws::Endpoint::Counters& c) { return c.StatesReplaced >= 40; }));
  auto totals = Service().Live()->Socket().Totals();
  EXPECT_LE(totals.QueuedBytesPeak, 3 * state) << "one state being written and the newest one waiting";
  EXPECT_EQ(totals.SlowPeersCut, 0u);
  // The peer took over the player's earlier connection, whose close the server finishes on its own threads: wait
  // for that end, then the peer must still be there.
  for (int i = 0; i < 1000 && Service().Live()->Connections() != 2u; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Service().Live()->Connections(), 2u);
  EXPECT_EQ(Service().Live()->Socket().Totals().SlowPeersCut, 0u);
}

TEST_F(SlowPeerTest, AQueueThatStaysOverTheCapEndsTheConnection) {
  Options().Live.Socket.MaxQueuedBytes = 1024;
  Options().Live.Socket.OverCapSeconds = 5;
  StartServer();
  auto [me, other] = StartedMatch();
  SlowPeer peer(Port(), other.Token);
  ASSERT_TRUE(peer.Upgraded());
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(peer.SendText(SyncFrame(other)));
  ASSERT_TRUE(WaitFor([](const ws::Endpoint::Counters& c) { return c.StatesReplaced >= 5; }));
  EXPECT_EQ(Service().Live()->Socket().Totals().SlowPeersCut, 0u) << "over the cap, but not for long yet";
  Advance(6);
  peer.SendText(SyncFrame(other));
  ASSERT_TRUE(WaitFor([](const ws::Endpoint::Counters& c) { return c.SlowPeersCut == 1; }));
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "the connection is cut off"));
  // The match goes on for the player who reads.
  EXPECT_EQ(Sync(me).CurrentTurn, me.Id);
}

}  // namespace
}  // namespace tarkamon::server::testing
