#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "engine/store/paths.hpp"
#include "live_fixture.hpp"
#include "protocol/records/player_records.hpp"
#include "protocol/wire/match_results.hpp"
#include "protocol/wire/matched_player.hpp"
#include "server/maps/game_map.hpp"

namespace tarkamon::server::testing {
namespace {

Json Id(std::int32_t tile) { return Json{{"id", tile}}; }
Json Answer(std::int32_t tile, const std::string& option) { return Json{{"id", tile}, {"selected_option", option}}; }

template <class T>
T DataOf(const HttpAnswer& answer) {
  EXPECT_EQ(answer.Status, 200) << answer.Body;
  return engine::json::FromJson<T>(engine::json::ParseJson(answer.Body)["data"]);
}

Tarkamon::Stats StatsOf(const HttpAnswer& answer) {
  EXPECT_EQ(answer.Status, 200) << answer.Body;
  return engine::json::FromJson<Tarkamon::Stats>(engine::json::ParseJson(answer.Body)["data"]["stats"]);
}

std::int32_t TilesOf(const Tarkamon::GameState& s, const std::string& user) {
  return static_cast<std::int32_t>(
      std::count_if(s.Tiles.begin(), s.Tiles.end(), [&](const auto& t) { return t.PlayerId == user; }));
}

bool Over(const Tarkamon::GameState& s, const std::string& a, const std::string& b) {
  bool full = std::none_of(s.Tiles.begin(), s.Tiles.end(), [](const auto& t) { return t.PlayerId.empty(); });
  return full || TilesOf(s, a) == 0 || TilesOf(s, b) == 0 || s.RemainingGameTime == 0;
}

class MatchFlowTest : public LiveTest {
 protected:
  MatchFlowTest() {}
};

TEST_F(MatchFlowTest, AWholeMatchOfTwoScriptedClientsToItsEnd) {
  StartServer();
  auto [first, second] = StartedMatch();
  Player* players[2] = {&first, &second};
  int current = 0;
  Tarkamon::GameState state = Sync(first);
  int attacks = 0;
  // Both head for the other's castle; the second player misses every third question.
  while (!Over(state, first.Id, second.Id) && attacks < 400) {
    Player& me = *players[current];
    Player& them = *players[1 - current];
    auto tile = Target(state, me.Id, CastleOf(state, them.Id));
    ASSERT_GE(tile, 0);
    auto question = state.Tiles[tile].Question->Id;
    bool right = current == 0 || attacks % 3 != 0;
    auto gold = state.Tiles[tile].Gold;
    auto owner = state.Tiles[tile].PlayerId;
    // Each step waits for its answer before the clock moves: the server reads the clock when it handles it.
    Send(me, "open_question", Id(tile));
    EXPECT_EQ(Expect(me, "opened_tile"), tile);
    EXPECT_EQ(Expect(them, "opened_tile"), tile);
    Advance(0.5);
    Send(me, "answer_question", Answer(tile, right ? RightOption(question) : WrongOption(question)));
    ++attacks;
    // Each side sees the same messages in the same order: verdict, gold, state, and the turn when it passes.
    for (Player* p : players) {
      auto verdict = engine::json::FromJson<Tarkamon::AnswerResult>(Expect(*p, "answer_result"));
      EXPECT_EQ(verdict.Correct, right);
      if (right && gold > 0) {
        EXPECT_EQ(Expect(*p, "earn_gold")["value"], gold);
      }
      state = ReadState(Expect(*p, "game_state"));
      EXPECT_EQ(state.Tiles[tile].PlayerId, right ? me.Id : owner);
      if (!Over(state, first.Id, second.Id) && state.CurrentTurn != me.Id) {
        EXPECT_EQ(Expect(*p, "turn_changed")["current_turn"], them.Id);
      }
    }
    if (state.CurrentTurn != me.Id) current = 1 - current;
    Advance(0.5);
  }
  ASSERT_TRUE(Over(state, first.Id, second.Id)) << attacks << " attacks";
  const Player& winner = TilesOf(state, second.Id) == 0 ? first : second;
  const Player& loser = &winner == &first ? second : first;
  EXPECT_EQ(TilesOf(state, loser.Id), 0) << "the race ends at a castle";

  auto end = Json{{"winners", {winner.Id}}, {"losers", {loser.Id}}};
  for (Player* p : players) {
    bool won = p->Id == winner.Id;
    auto reward = engine::json::FromJson<Tarkamon::EndGameReward>(Expect(*p, won ? "winner_reward" : "loser_reward"));
    EXPECT_EQ(reward.Xp, won ? 50 : 20);
    EXPECT_EQ(Expect(*p, "game_ended"), end);
    auto stats = StatsOf(Get("/stats", *p));
    EXPECT_EQ(stats.GameCount, 1);
    EXPECT_EQ(stats.WinCount, won ? 1 : 0);
    EXPECT_EQ(stats.LossCount, won ? 0 : 1);
    EXPECT_EQ(stats.Score, won ? 30 : 0);
    EXPECT_FALSE(DataOf<Tarkamon::IsActiveGameResponse>(Get("/game/active", *p)).Active);
  }
}

TEST_F(MatchFlowTest, ABotMatchIsDrivenByTheHumansConnection) {
  StartServer();
  Player human = Join("device-h");
  Send(human, "find_match");
  Expect(human, "status");
  Advance(8);
  Tick();
  auto bot = engine::json::FromJson<Tarkamon::MatchedPlayer>(Expect(human, "matched_player"));
  ASSERT_TRUE(bot.IsBot);
  Send(human, "ready");
  auto state = ReadState(Expect(human, "game_started"));
  if (state.CurrentTurn == bot.UserID) {
    EXPECT_EQ(Expect(human, "turn_changed")["current_turn"], bot.UserID);
  } else {
    Advance(30);
    Tick();
    state = ReadState(Expect(human, "game_state"));
    EXPECT_EQ(Expect(human, "turn_changed")["current_turn"], bot.UserID);
  }
  Advance(1);
  // The bot's turn as the client's bot driver plays it: open under the human's id, remove options and answer in
  // the bot's name, one of the options left.
  auto tile = Target(state, bot.UserID);
  auto question = state.Tiles[tile].Question->Id;
  auto gold = state.Tiles[tile].Gold;
  Send(human, "open_question", Id(tile));
  EXPECT_EQ(Expect(human, "opened_tile"), tile);
  Advance(1);
  SendAs(human, bot.UserID, "remove_option", Id(tile));
  auto removed = Expect(human, "removed_options_result")["removed_indexs"];
  ASSERT_EQ(removed.size(), 2u);
  for (int k : removed) EXPECT_NE(state.Tiles[tile].Question->Options[k], RightOption(question));
  Advance(1.5);
  SendAs(human, bot.UserID, "answer_question", Answer(tile, RightOption(question)));
  EXPECT_TRUE(Expect(human, "answer_result")["correct"]);
  state = ReadState(SkipTo(human, "game_state"));
  EXPECT_EQ(state.Tiles[tile].PlayerId, bot.UserID);
  EXPECT_EQ((*state.Coins)[bot.UserID], 50 - 20 + gold);

  Advance(300);
  Tick();
  SkipTo(human, "game_state");
  Expect(human, "loser_reward");
  EXPECT_EQ(Expect(human, "game_ended")["winners"], (Json{bot.UserID}));
  EXPECT_EQ(StatsOf(Get("/stats", human)).LossCount, 1);
}

TEST_F(MatchFlowTest, ARejoinInTheMiddleOfATurnComesBackToTheCurrentState) {
  StartServer();
  auto [a, b] = StartedMatch();
  auto state = Sync(a);
  auto tile = Target(state, a.Id);
  Send(a, "open_question", Id(tile));
  Expect(a, "opened_tile");
  Expect(b, "opened_tile");
  a.Socket.reset();  // the app was closed mid-attack

  auto active = DataOf<Tarkamon::IsActiveGameResponse>(Get("/game/active", a));
  EXPECT_TRUE(active.Active);
  ASSERT_TRUE(active.MatchedPlayer.has_value());
  EXPECT_EQ(active.MatchedPlayer->UserID, b.Id);
  EXPECT_TRUE(active.MatchedPlayer->IsReconnect);
  EXPECT_EQ(active.MatchedPlayer->Appearance.size(), 3u);

  // The match goes on without a: its turn runs out, b plays.
  Advance(30);
  Tick();
  EXPECT_EQ(ReadState(Expect(b, "game_state")).CurrentTurn, b.Id);
  Expect(b, "turn_changed");
  Advance(1);
  auto mine = Target(Sync(b), b.Id);
  Send(b, "open_question", Id(mine));
  Expect(b, "opened_tile");

  // a comes back: the state as it is now, then the start again after its "ready".
  Reconnect(a);
  auto back = Sync(a);
  EXPECT_EQ(back.CurrentTurn, b.Id);
  EXPECT_EQ(back.LastOpenedTileID, mine);
  EXPECT_EQ(back.Tiles[tile].PlayerId, "") << "the attack a left open lapsed with its turn";
  Send(a, "ready");
  EXPECT_EQ(ReadState(Expect(a, "game_started")).CurrentTurn, b.Id);
  Advance(0.5);
  Send(b, "answer_question", Answer(mine, RightOption(back.Tiles[mine].Question->Id)));
  EXPECT_TRUE(Expect(a, "answer_result")["correct"]);
  EXPECT_EQ(ReadState(SkipTo(a, "game_state")).Tiles[mine].PlayerId, b.Id);
}

TEST_F(MatchFlowTest, AnActionInAnotherPlayersNameIsRefused) {
  StartServer();
  auto [me, other] = StartedMatch();
  auto state = Sync(me);
  auto tile = Target(state, me.Id);
  SendAs(other, me.Id, "open_question", Id(tile));
  Expect(other, "not_your_turn");
  SendAs(me, "bot_1", "open_question", Id(tile));
  Expect(me, "not_your_turn");
  // Nothing was opened: the next message of each is the answer to its request for the state.
  EXPECT_EQ(Sync(me).LastOpenedTileID, -1);
  EXPECT_EQ(Sync(other).LastOpenedTileID, -1);
}

TEST_F(MatchFlowTest, RefusalsTravelOverTheSocket) {
  Options().Live.Match.StartingCoins = 15;
  StartServer();
  auto [me, other] = StartedMatch();
  auto state = Sync(me);
  auto tile = Target(state, me.Id);
  Send(other, "open_question", Id(Target(state, other.Id)));
  Expect(other, "not_your_turn");
  Send(me, "open_question", Id(tile));
  Expect(me, "opened_tile");
  Send(me, "remove_option", Id(tile));
  Expect(me, "action_rate_limited");
  Advance(0.5);
  Send(me, "remove_option", Id(tile));
  Expect(me, "not_enough_coin");
  Advance(0.5);
  Send(me, "remove_option", Id(tile + 1));
  Expect(me, "invalid_option_remove");
  Advance(0.5);
  // A second tile in reach: the tile nearest to the open one's farthest neighbour is not the open one itself.
  auto maps = maps::MapSet::LoadDirectory(engine::paths::AssetsDirectory() / "maps");
  const auto* map = maps.Find(state.MapID);
  std::int32_t second = -1;
  for (std::size_t t = 0; t < state.Tiles.size() && second < 0; ++t)
    if (static_cast<std::int32_t>(t) != tile && state.Tiles[t].PlayerId != me.Id &&
        map->Reaches([&](std::int32_t i) { return state.Tiles[i].PlayerId == me.Id; }, static_cast<std::int32_t>(t)))
      second = static_cast<std::int32_t>(t);
  ASSERT_GE(second, 0);
  Send(me, "open_question", Id(second));
  Expect(me, "opened_tile");
  ASSERT_GE(second, 0);
  Advance(0.5);
  Send(me, "open_question", Id(tile));
  Expect(me, "no_actions_left");
}

TEST_F(MatchFlowTest, AServerStopInTheMiddleOfAMatchGivesTheEntryBack) {
  StartServer();
  auto [a, b] = StartedMatch();
  auto walletA = DataOf<Tarkamon::Wallet>(Get("/wallet", a));
  RestartServer();
  EXPECT_EQ(DataOf<Tarkamon::Wallet>(Get("/wallet", a)).Gold, walletA.Gold + 50);
  EXPECT_FALSE(DataOf<Tarkamon::IsActiveGameResponse>(Get("/game/active", a)).Active);
  EXPECT_EQ(StatsOf(Get("/stats", b)).GameCount, 0);
}

TEST_F(MatchFlowTest, AServerRestartBetweenMatchesKeepsTheStats) {
  StartServer();
  auto [a, b] = StartedMatch();
  auto state = Sync(a);
  auto tile = Target(state, a.Id);
  Send(a, "open_question", Id(tile));
  Expect(a, "opened_tile");
  Advance(0.5);
  Send(a, "answer_question", Answer(tile, RightOption(state.Tiles[tile].Question->Id)));
  SkipTo(a, "game_state");
  Advance(300);
  Tick();
  EXPECT_EQ(SkipTo(b, "game_ended")["winners"], (Json{a.Id}));
  SkipTo(a, "game_ended");
  auto statsA = StatsOf(Get("/stats", a));
  auto walletA = DataOf<Tarkamon::Wallet>(Get("/wallet", a));
  ASSERT_EQ(statsA.WinCount, 1);

  RestartServer();
  EXPECT_EQ(StatsOf(Get("/stats", a)), statsA);
  EXPECT_EQ(DataOf<Tarkamon::Wallet>(Get("/wallet", a)), walletA);
  EXPECT_EQ(StatsOf(Get("/stats", b)).LossCount, 1);
  // The same sessions play again on the new server.
  Reconnect(a);
  Reconnect(b);
  Send(a, "find_match");
  Send(b, "find_match");
  EXPECT_EQ(engine::json::FromJson<Tarkamon::MatchedPlayer>(SkipTo(a, "matched_player")).UserID, b.Id);
  EXPECT_EQ(DataOf<Tarkamon::Wallet>(Get("/wallet", a)).Gold, walletA.Gold - 50);
}

}  // namespace
}  // namespace tarkamon::server::testing

namespace tarkamon::server::testing {
namespace {

class StrandTest : public LiveTest {};

TEST_F(StrandTest, WorkAskedForFromTheMatchThreadItselfRunsAtOnceInsteadOfWaitingForItself) {
  StartServer();
  bool inner = false;
  Service().Live()->OnStrand(
      [&](match::MatchService&) { Service().Live()->OnStrand([&](match::MatchService&) { inner = true; }); });
  EXPECT_TRUE(inner);
}

}  // namespace
}  // namespace tarkamon::server::testing
