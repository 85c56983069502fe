// A match outlives a crash of the backend: its fee is recorded with the charge, its state is kept at each turn
// boundary, and a new service resumes it for players who come back, or refunds it when nobody does.
#include "engine/json/record_io.hpp"
#include "match_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

Json Id(std::int32_t tile) { return Json{{"id", tile}}; }
Json Answer(std::int32_t tile, const std::string& option) { return Json{{"id", tile}, {"selected_option", option}}; }

class MatchResumeTest : public MatchTest {
 protected:
  // Both attacks of the current player, answered right: the turn passes (a checkpoint).
  void PlayTurn(const std::string& user) {
    for (int i = 0; i < 2; ++i) {
      auto tile = Target(user);
      ASSERT_GE(tile, 0);
      auto q = QuestionOn(user, tile);
      Send(user, "open_question", Id(tile));
      Advance(0.5);
      Send(user, "answer_question", Answer(tile, RightOption(q)));
      Advance(0.5);
    }
  }
  static Json Board(const Tarkamon::GameState& s) {
    Json j = engine::json::ToJson(s);
    j.erase("remaining_round_time");
    j.erase("remaining_game_time");
    j.erase("turn_actions_left");
    return j;
  }
};

TEST_F(MatchResumeTest, TheFeeIsRecordedWithTheChargeAndTheMatchResumesWhereItsLastTurnBegan) {
  auto [me, other] = StartedMatch();
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{1, 2}));
  auto paidMe = Wallet(me), paidOther = Wallet(other);
  PlayTurn(me);
  ASSERT_EQ(State(me).CurrentTurn, other);
  auto atBoundary = State(me);
  // Half a turn more that the crash loses: it was never a boundary.
  auto tile = Target(other);
  Send(other, "open_question", Id(tile));
  Advance(100);

  ASSERT_EQ(CrashAndRestart(), 1u);
  EXPECT_EQ(Wallet(me), paidMe) << "nothing refunded, nothing charged again";
  for (const auto& user : {me, other}) {
    auto active = Service().ActiveGame(user);
    EXPECT_TRUE(active.Active) << user;
    ASSERT_TRUE(active.MatchedPlayer.has_value());
    EXPECT_TRUE(active.MatchedPlayer->IsReconnect);
  }
  // The clients rejoin as after a lost connection: "find_match" leads back to the match, "ready" restarts it.
  for (const auto& user : {me, other}) {
    Send(user, "find_match");
    auto matched = engine::json::FromJson<Tarkamon::MatchedPlayer>(Expect(user, "matched_player"));
    EXPECT_TRUE(matched.IsReconnect);
    EXPECT_EQ(matched.UserID, user == me ? other : me);
  }
  Send(me, "ready");
  EXPECT_TRUE(Quiet(me)) << "it waits for every player";
  Send(other, "ready");
  auto resumed = ReadState(Expect(me, "game_started"));
  EXPECT_TRUE(Board(resumed) == Board(atBoundary)) << "the board differs from the one at the last boundary";
  EXPECT_EQ(resumed.TurnActionsLeft, settings.MaxTurnActions) << "the interrupted turn starts again";
  EXPECT_EQ(resumed.RemainingRoundTime, settings.TurnSeconds);
  EXPECT_NEAR(resumed.RemainingGameTime, atBoundary.RemainingGameTime, 1) << "the match time left at the boundary";
  ReadState(Expect(other, "game_started"));

  // The match finishes and settles once: results stored, the record gone.
  Advance(settings.MatchSeconds);
  Tick();
  SkipTo(me, "game_ended");
  EXPECT_EQ(StatsOf(me).GameCount, 1);
  EXPECT_EQ(StatsOf(other).GameCount, 1);
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  EXPECT_GE(Wallet(other), paidOther);
  EXPECT_FALSE(Service().ActiveGame(me).Active);
}

// Killed twelve seconds into the second round's first turn: the clients still in the match scene only ask for the
// state. What they are shown while the match waits and once it runs again is that round and the time they had left
// at the cut (give or take the clock's checkpoint pace), never a new match's round 1 and full clock.
TEST_F(MatchResumeTest, AResumedMatchKeepsItsRoundAndTheClockOfTheCutForClientsThatOnlySync) {
  auto [me, other] = StartedMatch();
  PlayTurn(me);
  PlayTurn(other);
  ASSERT_EQ(State(me).RoundNumber, 2);
  ASSERT_EQ(State(me).CurrentTurn, me);
  for (int i = 0; i < 12; ++i) {
    Advance(1);
    Tick();
  }
  const auto atCut = State(me);
  ASSERT_EQ(atCut.RoundNumber, 2);

  ASSERT_EQ(CrashAndRestart(), 1u);
  Send(me, "sync_state");
  const auto waiting = ReadState(SkipTo(me, "game_state"));
  EXPECT_EQ(waiting.RoundNumber, 2);
  EXPECT_EQ(waiting.CurrentTurn, me);
  EXPECT_LE(waiting.RemainingGameTime, atCut.RemainingGameTime + 5) << "the clock went back";
  EXPECT_GE(waiting.RemainingGameTime, atCut.RemainingGameTime - 1);

  Send(other, "sync_state");
  for (const auto& user : {me, other}) {
    const auto resumed = ReadState(SkipTo(user, "game_started"));
    EXPECT_EQ(resumed.RoundNumber, 2) << user;
    EXPECT_EQ(resumed.CurrentTurn, me) << user;
    EXPECT_EQ(resumed.TurnActionsLeft, settings.MaxTurnActions) << "the cut turn starts again";
    EXPECT_LE(resumed.RemainingGameTime, atCut.RemainingGameTime + 5) << user << ": the clock went back";
    EXPECT_GE(resumed.RemainingGameTime, atCut.RemainingGameTime - 1) << user;
  }
}

TEST_F(MatchResumeTest, AResumedBotMatchStartsWhenItsHumanIsBackAndABotTurnIsAnnounced) {
  auto [human, bot] = StartedBotMatch();
  auto before = State(human);
  ASSERT_EQ(CrashAndRestart(), 1u);
  Send(human, "find_match");
  Expect(human, "matched_player");
  Send(human, "ready");
  auto resumed = ReadState(Expect(human, "game_started"));
  EXPECT_TRUE(Board(resumed) == Board(before)) << "the board differs";
  if (resumed.CurrentTurn == bot) {
    EXPECT_EQ(Expect(human, "turn_changed")["current_turn"], bot);
  }
}

TEST_F(MatchResumeTest, NobodyComingBackBeforeTheReadyTimeoutGetsTheFeeBack) {
  auto [me, other] = StartedMatch();
  auto paidMe = Wallet(me), paidOther = Wallet(other);
  ASSERT_EQ(CrashAndRestart(), 1u);
  Advance(settings.ReadyTimeoutSeconds - 0.5);
  Tick();
  EXPECT_EQ(Wallet(me), paidMe);
  Advance(1);
  Tick();
  EXPECT_EQ(Wallet(me), paidMe + settings.EntryGold);
  EXPECT_EQ(Wallet(other), paidOther + settings.EntryGold);
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  EXPECT_FALSE(Service().ActiveGame(me).Active);
  EXPECT_EQ(Service().Matches(), 0u);
  // A later search is a new match.
  Send(me, "find_match");
  EXPECT_EQ(Expect(me, "status"), "Searching for an opponent");
}

TEST_F(MatchResumeTest, OneReturningPlayerResumesTheMatchAtTheReadyTimeout) {
  auto [me, other] = StartedMatch();
  ASSERT_EQ(CrashAndRestart(), 1u);
  Send(me, "find_match");
  Expect(me, "matched_player");
  Send(me, "ready");
  EXPECT_TRUE(Quiet(me));
  Advance(settings.ReadyTimeoutSeconds);
  Tick();
  EXPECT_EQ(ReadState(Expect(me, "game_started")).MapID, State(other).MapID);
  EXPECT_EQ(RunningMatchRows().first, 1);
}

TEST_F(MatchResumeTest, AFeeChargedBeforeAnyStateWasKeptOrAnUnreadableStateIsRefundedAtStart) {
  auto a = NewPlayer("device-a1"), b = NewPlayer("device-b1");
  auto goldA = Wallet(a), goldB = Wallet(b);
  auto charge = store.ChargeEntry({a, b}, 50);
  ASSERT_TRUE(charge.Short.empty());
  auto lone = store.ChargeEntry({a}, 50);
  store.SaveState(lone.MatchId, "{\"version\":1,\"map\":\"no_such_map\"}");
  EXPECT_EQ(Wallet(a), goldA - 100);
  EXPECT_EQ(CrashAndRestart(), 0u);
  EXPECT_EQ(Wallet(a), goldA);
  EXPECT_EQ(Wallet(b), goldB);
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "cannot be resumed"));
}

TEST_F(MatchResumeTest, AGracefulStopStillRefundsAndLeavesNothingToResume) {
  auto [me, other] = StartedMatch();
  auto paid = Wallet(me);
  EXPECT_EQ(Service().CutShort(), 1u);
  EXPECT_EQ(Wallet(me), paid + 50);
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  EXPECT_EQ(CrashAndRestart(), 0u);
  EXPECT_EQ(Wallet(me), paid + 50) << "refunded once";
}

}  // namespace
}  // namespace tarkamon::server::testing
