// The id of a running match names it in memory, in the logs and in its database record from the charge to the
// result: it is never handed out twice, not even once the match with the highest id has been settled.
#include <algorithm>

#include "match_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

class MatchIdTest : public MatchTest {
 protected:
  // The last "status" text a user got; empty when none.
  std::string LastStatus(const std::string& user) {
    std::string text;
    for (const auto& j : out.inbox[user])
      if (j.value("type", "") == "status") text = j["data"].get<std::string>();
    return text;
  }
};

TEST_F(MatchIdTest, AnIdIsNotHandedOutAgainAfterItsMatchIsSettled) {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b");
  std::uint64_t highest = 0;
  auto charge = [&](const std::vector<std::string>& who, const char* when) {
    auto id = store.ChargeEntry(who, 5).MatchId;
    EXPECT_GT(id, highest) << when;
    highest = std::max(highest, id);
    return id;
  };
  auto older = charge({a}, "first");
  auto newest = charge({b}, "second");
  match::PlayerResult draw;
  draw.UserId = b;
  draw.Result = match::Outcome::Draw;
  store.RecordResult(newest, {draw});
  auto afterResult = charge({a, b}, "after the highest was written");
  store.RefundMatch(afterResult);
  auto afterRefund = charge({b}, "after the highest was refunded");
  store.RefundMatch(afterRefund);
  store.RefundMatch(older);
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  charge({a}, "with no match left");
}

// A match ends (its result is written, its record goes) while two other searchers are paired and charged; the two
// completions come back in either order.
class EndWhilePairingTest : public MatchIdTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndWhilePairingTest, TheNewMatchGetsItsOwnIdAndBothMatchesRunTheirCourse) {
  bool chargeComesBackFirst = GetParam();
  auto [me, other] = StartedMatch();
  auto ended = MatchOf(me).Id();
  auto c = NewPlayer("device-c"), d = NewPlayer("device-d");
  auto goldC = Wallet(c), goldD = Wallet(d);
  deferred.Hold();
  Send(c, "find_match");
  Send(d, "find_match");
  Advance(settings.MatchSeconds);
  Tick();
  ASSERT_EQ(deferred.Held(), 3u) << "the two players read, the result written";
  deferred.Release(0);
  deferred.Release(0);
  ASSERT_EQ(deferred.Held(), 2u) << "the result written, the pair charged";
  if (chargeComesBackFirst) deferred.Release(1);
  deferred.ReleaseAll();

  auto* made = Service().MatchOf(c);
  ASSERT_NE(made, nullptr) << "the pair paid for a match that was lost";
  EXPECT_NE(made->Id(), ended);
  EXPECT_EQ(Service().MatchOf(d), made);
  EXPECT_EQ(Service().Matches(), 1u);
  EXPECT_EQ(Wallet(c), goldC - settings.EntryGold);
  EXPECT_EQ(Wallet(d), goldD - settings.EntryGold);
  auto unfinished = store.Unfinished();
  ASSERT_EQ(unfinished.size(), 1u);
  EXPECT_EQ(unfinished[0].Id, made->Id());
  auto pair = std::vector<std::string>{c, d};
  std::sort(pair.begin(), pair.end());
  EXPECT_EQ(unfinished[0].Players, pair);

  // The ended match settled as its own.
  for (const auto& user : {me, other}) {
    EXPECT_FALSE(SkipTo(user, "game_ended").is_null()) << user;
    EXPECT_EQ(StatsOf(user).GameCount, 1) << user;
    EXPECT_FALSE(Service().ActiveGame(user).Active) << user;
  }
  // The new one starts.
  EXPECT_TRUE(Service().ActiveGame(c).Active);
  SkipTo(c, "matched_player");
  SkipTo(d, "matched_player");
  Send(c, "ready");
  Send(d, "ready");
  auto state = ReadState(SkipTo(c, "game_started"));
  EXPECT_TRUE(state.CurrentTurn == c || state.CurrentTurn == d) << state.CurrentTurn;
  EXPECT_EQ(StatsOf(c).GameCount, 0);
}

INSTANTIATE_TEST_SUITE_P(CompletionOrder, EndWhilePairingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ChargeFirst" : "ResultFirst"; });

TEST_F(MatchIdTest, AnIdStillInUseIsNeverTakenOverByANewMatch) {
  // A counter set back (a database copied back from an older backup, say) hands out the id of the match whose
  // result is being written: the pair gets its entry fee back rather than a match that is not there.
  settings.BotWaitSeconds = 100000;
  auto [me, other] = StartedMatch();
  auto running = MatchOf(me).Id();
  auto c = NewPlayer("device-c"), d = NewPlayer("device-d");
  auto goldC = Wallet(c), goldD = Wallet(d);
  Send(c, "find_match");
  deferred.Hold();
  Advance(settings.MatchSeconds);
  Tick();
  ASSERT_EQ(deferred.Held(), 1u) << "the result written";
  {
    auto lock = db.Lock();
    db.Prepare("UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'live_matches'")
        .Bind(1, static_cast<std::int64_t>(running) - 1)
        .Run();
  }
  Send(d, "find_match");
  deferred.Release(1);  // d searches; the pair is charged
  ASSERT_EQ(deferred.Held(), 2u);
  deferred.Release(1);  // the pair's match would take the id
  deferred.ReleaseAll();

  EXPECT_TRUE(log->Contains(engine::log::Level::Error, "runs already"));
  EXPECT_EQ(Service().MatchOf(c), nullptr);
  EXPECT_FALSE(Service().ActiveGame(d).Active);
  EXPECT_EQ(Wallet(c), goldC);
  EXPECT_EQ(Wallet(d), goldD);
  EXPECT_EQ(LastStatus(c), "Matchmaking failed");
  EXPECT_EQ(LastStatus(d), "Matchmaking failed");
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  for (const auto& user : {me, other}) {
    EXPECT_FALSE(SkipTo(user, "game_ended").is_null()) << user;
    EXPECT_EQ(StatsOf(user).GameCount, 1) << user;
  }
  Clear();
  Send(c, "find_match");
  EXPECT_EQ(Expect(c, "status"), "Searching for an opponent");
}

}  // namespace
}  // namespace tarkamon::server::testing
