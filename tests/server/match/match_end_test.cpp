#include <map>

#include "engine/json/record_io.hpp"
#include "match_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

Json Id(std::int32_t tile) { return Json{{"id", tile}}; }
Json Answer(std::int32_t tile, const std::string& option) { return Json{{"id", tile}, {"selected_option", option}}; }

class MatchEndTest : public MatchTest {
 protected:
  // One attack of `user` on a tile of their reach, answered right or wrong. Returns the tile.
  std::int32_t Attack(const std::string& user, bool right, const std::string& via = "", const std::string& as = "") {
    const std::string& conn = via.empty() ? user : via;
    auto tile = Target(user, false, conn);
    EXPECT_GE(tile, 0);
    auto q = QuestionOn(conn, tile);
    Send(conn, "open_question", Id(tile));
    Advance(0.5);
    SendAs(conn, as.empty() ? user : as, "answer_question", Answer(tile, right ? RightOption(q) : WrongOption(q)));
    Advance(0.5);
    return tile;
  }
};

TEST_F(MatchEndTest, WhenTheTimeIsOverTheHigherScoreWinsAndTheResultsAreStored) {
  auto [me, other] = StartedMatch();
  auto startGold = Wallet(me), otherGold = Wallet(other);
  auto tile = Attack(me, true);
  int gained = (*State(me).Coins)[me] - 50;
  Clear();
  Advance(300);
  Tick();

  for (const auto& user : {me, other}) {
    auto final = ReadState(Expect(user, "game_state"));
    EXPECT_EQ(final.RemainingGameTime, 0);
    EXPECT_EQ(final.Tiles[tile].PlayerId, me);
  }
  auto won = engine::json::FromJson<Tarkamon::EndGameReward>(Expect(me, "winner_reward"));
  auto lost = engine::json::FromJson<Tarkamon::EndGameReward>(Expect(other, "loser_reward"));
  auto end = Json{{"winners", {me}}, {"losers", {other}}};
  EXPECT_EQ(Expect(me, "game_ended"), end);
  EXPECT_EQ(Expect(other, "game_ended"), end);
  EXPECT_TRUE(Quiet(me));

  EXPECT_EQ(won.Score, 30);
  EXPECT_EQ(won.Xp, 50);
  EXPECT_TRUE(won.RewardRarity == "base" || won.RewardRarity == "good" || won.RewardRarity == "rare");
  EXPECT_EQ(lost.RewardRarity, "");
  EXPECT_EQ(lost.Score, 0) << "a score of 0 cannot fall";
  EXPECT_EQ(lost.Xp, 20);

  auto mine = StatsOf(me), theirs = StatsOf(other);
  EXPECT_EQ(mine.WinCount, 1);
  EXPECT_EQ(mine.GameCount, 1);
  EXPECT_EQ(mine.Score, 30);
  EXPECT_EQ(mine.Xp, 50);
  EXPECT_EQ(theirs.LossCount, 1);
  EXPECT_EQ(theirs.Score, 0);
  EXPECT_EQ(theirs.Xp, 20);
  auto chests = players.TakeRewards(me);
  ASSERT_EQ(chests.size(), 1u);
  EXPECT_EQ(chests[0]->Rarity, won.RewardRarity);
  int chestGold = won.RewardRarity == "base" ? 20 : won.RewardRarity == "good" ? 40 : 80;
  EXPECT_EQ(chests[0]->Gold, chestGold);
  // The in-match gold goes back to the wallet.
  EXPECT_EQ(Wallet(me), startGold + 50 + gained + chestGold);
  EXPECT_EQ(Wallet(other), otherGold + 50);
  EXPECT_TRUE(players.TakeRewards(other).empty());

  EXPECT_FALSE(Service().ActiveGame(me).Active);
  EXPECT_EQ(Service().MatchOf(me), nullptr);
  Send(me, "find_match");
  EXPECT_EQ(Expect(me, "status"), "Searching for an opponent");
}

TEST_F(MatchEndTest, EqualScoresAndTilesAreADrawWithTwoWinners) {
  auto [me, other] = StartedMatch();
  Clear();
  Advance(300);
  Tick();
  auto end = Json{{"winners", {me, other}}, {"losers", Json::array()}};
  for (const auto& user : {me, other}) {
    SkipTo(user, "game_state");
    auto reward = engine::json::FromJson<Tarkamon::EndGameReward>(Expect(user, "winner_reward"));
    EXPECT_EQ(reward.RewardRarity, "");
    EXPECT_EQ(reward.Score, 0);
    EXPECT_EQ(reward.Xp, 30);
    auto model = Expect(user, "game_ended");
    EXPECT_EQ(std::set<std::string>(model["winners"].begin(), model["winners"].end()),
              (std::set<std::string>{me, other}));
    EXPECT_TRUE(model["losers"].empty());
    auto stats = StatsOf(user);
    EXPECT_EQ(stats.GameCount, 1);
    EXPECT_EQ(stats.WinCount + stats.LossCount, 0);
    EXPECT_TRUE(players.TakeRewards(user).empty());
  }
}

TEST_F(MatchEndTest, TakingTheLastTileOfASideEndsTheMatchAtOnce) {
  settings.MatchSeconds = 100000;
  auto [me, other] = StartedMatch();
  auto& m = MatchOf(me);
  std::int32_t castle = -1;
  for (auto c : m.Map().Castles())
    if (State(me).Tiles[c].PlayerId == other) castle = c;
  ASSERT_GE(castle, 0);
  // `me` answers everything right and heads for the other castle; the other side lets its turns run out.
  for (int turn = 0; turn < 400 && Service().MatchOf(me) && m.State() != match::Phase::Ended; ++turn) {
    auto s = State(me);
    if (s.CurrentTurn != me) {
      Advance(30);
      Tick();
      continue;
    }
    // The reachable tile nearest to the other castle.
    const auto& tiles = m.Map().Tiles();
    std::int32_t tile = -1;
    double best = 1e9;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      auto id = static_cast<std::int32_t>(t);
      if (s.Tiles[t].PlayerId == me || !m.Map().Reaches([&](std::int32_t i) { return s.Tiles[i].PlayerId == me; }, id))
        continue;
      double d = std::hypot(tiles[t].X - tiles[castle].X, tiles[t].Y - tiles[castle].Y);
      if (d < best) best = d, tile = id;
    }
    ASSERT_GE(tile, 0);
    auto q = QuestionOn(me, tile);
    Send(me, "open_question", Id(tile));
    Advance(0.5);
    Send(me, "answer_question", Answer(tile, RightOption(q)));
    Advance(0.5);
  }
  std::optional<Tarkamon::GameState> final;
  bool rewarded = false;
  Json end;
  for (const auto& j : out.inbox[other]) {
    if (j["type"] == "game_state" && !rewarded) final = ReadState(j["data"]);
    if (j["type"] == "loser_reward") rewarded = true;
    if (j["type"] == "game_ended") end = j["data"];
  }
  ASSERT_TRUE(final && rewarded);
  EXPECT_EQ(end["winners"], (Json{me}));
  EXPECT_EQ(final->Tiles[castle].PlayerId, me);
  EXPECT_GT(final->RemainingGameTime, 0);
  EXPECT_TRUE(std::any_of(final->Tiles.begin(), final->Tiles.end(), [](const auto& t) { return t.PlayerId.empty(); }))
      << "ended by the lost castle, not by a full map";
  EXPECT_EQ(StatsOf(other).LossCount, 1);
  EXPECT_EQ(StatsOf(me).WinCount, 1);
}

TEST_F(MatchEndTest, AFailedWriteStoresNothingAndSendsNoRewardButStillEndsTheMatch) {
  auto [me, other] = StartedMatch();
  Attack(me, true);
  auto before = StatsOf(me);
  auto gold = Wallet(me);
  // The other account disappears before the end: the one transaction for both fails.
  players.DeleteAccount(other);
  Clear();
  Advance(300);
  Tick();
  SkipTo(me, "game_state");
  EXPECT_EQ(Expect(me, "game_ended")["winners"], (Json{me}));
  EXPECT_EQ(StatsOf(me), before);
  EXPECT_EQ(Wallet(me), gold);
  EXPECT_TRUE(players.TakeRewards(me).empty());
  EXPECT_TRUE(log->Contains(engine::log::Level::Error, "could not be stored"));
}

TEST_F(MatchEndTest, AnEndedMatchWhoseResultWasNotStoredIsNotResumedByARestart) {
  auto [me, other] = StartedMatch();
  Attack(me, true);
  const std::map<std::string, std::int64_t> gold{{me, Wallet(me)}, {other, Wallet(other)}};
  {
    // The result's transaction fails where it forgets the running match; a small update still goes through.
    auto lock = db.Lock();
    db.Exec(
        "CREATE TEMP TRIGGER result_fails BEFORE DELETE ON main.live_matches BEGIN SELECT RAISE(ABORT, 'no room'); "
        "END");
  }
  Clear();
  Advance(300);
  Tick();
  EXPECT_EQ(SkipTo(me, "game_ended")["winners"], (Json{me}));
  ASSERT_TRUE(log->Contains(engine::log::Level::Error, "could not be stored"));
  {
    auto lock = db.Lock();
    db.Exec("DROP TRIGGER temp.result_fails");
  }
  EXPECT_EQ(CrashAndRestart(), 0u) << "the match had ended";
  for (const auto& [user, before] : gold) {
    EXPECT_FALSE(Service().ActiveGame(user).Active) << user;
    EXPECT_EQ(Wallet(user), before + settings.EntryGold) << user << ": no result, so the entry fee comes back";
  }
  EXPECT_EQ(RunningMatchRows(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
}

TEST_F(MatchEndTest, AStopCutsRunningMatchesShortAndGivesTheEntryBack) {
  auto [me, other] = StartedMatch();
  auto paidMe = Wallet(me), paidOther = Wallet(other);
  auto h = NewPlayer("device-h");
  auto goldH = Wallet(h);
  Send(h, "find_match");
  Advance(settings.BotWaitSeconds);
  Tick();
  EXPECT_EQ(Wallet(h), goldH - 50);
  EXPECT_EQ(Service().CutShort(), 2u);
  EXPECT_EQ(Wallet(me), paidMe + 50);
  EXPECT_EQ(Wallet(other), paidOther + 50);
  EXPECT_EQ(Wallet(h), goldH);
  EXPECT_EQ(StatsOf(me).GameCount, 0);
  EXPECT_FALSE(Service().ActiveGame(me).Active);
  EXPECT_EQ(Service().Matches(), 0u);
}

TEST_F(MatchEndTest, ABotMatchStoresTheHumansResultOnly) {
  auto [human, bot] = StartedBotMatch();
  // The bot scores once, in its turn, driven by the human's connection.
  if (State(human).CurrentTurn == human) {
    Advance(30);
    Tick();
  }
  Attack(bot, true, human, bot);
  Clear();
  Advance(300);
  Tick();
  SkipTo(human, "game_state");
  auto reward = engine::json::FromJson<Tarkamon::EndGameReward>(Expect(human, "loser_reward"));
  EXPECT_EQ(reward.Xp, 20);
  EXPECT_EQ(Expect(human, "game_ended"), (Json{{"winners", {bot}}, {"losers", {human}}}));
  EXPECT_EQ(StatsOf(human).LossCount, 1);
}

TEST_F(MatchEndTest, ASyncAfterTheEndGetsTheEndAgainUntilThePlayerSearchesAgain) {
  auto [me, other] = StartedMatch();
  Attack(me, true);
  Advance(300);
  Tick();
  const Json won = SkipTo(me, "winner_reward");
  const Json end = Expect(me, "game_ended");
  Clear();

  // A link cut at the end lost both: the player's "sync_state" after the reconnection brings them again.
  Send(me, "sync_state");
  EXPECT_EQ(Expect(me, "winner_reward"), won);
  EXPECT_EQ(Expect(me, "game_ended"), end);
  EXPECT_TRUE(Quiet(me));
  Send(other, "sync_state");
  SkipTo(other, "loser_reward");
  EXPECT_EQ(Expect(other, "game_ended"), end);

  // Not once the player looks for the next match, nor after a while.
  Send(me, "find_match");
  Clear();
  Send(me, "sync_state");
  EXPECT_TRUE(Quiet(me));
  Advance(200);
  Tick();
  Clear();
  Send(other, "sync_state");
  EXPECT_TRUE(Quiet(other));
}

}  // namespace
}  // namespace tarkamon::server::testing
