#include "engine/json/record_io.hpp"
#include "match_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

using Tarkamon::MatchedPlayer;

MatchedPlayer ReadMatched(const Json& data) { return engine::json::FromJson<MatchedPlayer>(data); }

class MatchmakingTest : public MatchTest {};

TEST_F(MatchmakingTest, TwoSearchersArePairedChargedAndSeeEachOther) {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b");
  auto goldA = Wallet(a), goldB = Wallet(b);
  Send(a, "find_match");
  EXPECT_EQ(Expect(a, "status"), "Searching for an opponent");
  EXPECT_TRUE(Quiet(a));
  Send(b, "find_match");
  EXPECT_EQ(Expect(b, "status"), "Searching for an opponent");

  auto seenByA = ReadMatched(Expect(a, "matched_player"));
  auto seenByB = ReadMatched(Expect(b, "matched_player"));
  EXPECT_EQ(seenByA.UserID, b);
  EXPECT_EQ(seenByB.UserID, a);
  EXPECT_EQ(seenByA.DisplayName, players.GetProfile(b).DisplayName);
  EXPECT_FALSE(seenByA.IsBot);
  EXPECT_FALSE(seenByA.IsReconnect);
  for (const auto& [key, category] : {std::pair{"flag", "flag"}, {"flag_base", "flag_base"}, {"castle", "castle"}}) {
    ASSERT_TRUE(seenByA.Appearance.count(key)) << key;
    const auto* item = catalogue.FindItem(seenByA.Appearance[key]);
    ASSERT_NE(item, nullptr) << key;
    EXPECT_EQ(item->Category, category);
  }
  EXPECT_EQ(Wallet(a), goldA - 50);
  EXPECT_EQ(Wallet(b), goldB - 50);
  EXPECT_EQ(Service().Matches(), 1u);
  EXPECT_EQ(Service().Waiting(), 0u);
}

TEST_F(MatchmakingTest, TheMatchStartsWhenBothAreReadyWithTheFullState) {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b");
  Send(a, "find_match");
  Send(b, "find_match");
  Clear();
  Send(a, "ready");
  EXPECT_TRUE(Quiet(a));
  EXPECT_TRUE(Quiet(b));
  Send(b, "ready");
  auto state = ReadState(Expect(a, "game_started"));
  auto sameState = ReadState(Expect(b, "game_started"));
  EXPECT_EQ(engine::json::ToJson(state), engine::json::ToJson(sameState));

  const auto* map = maps.Find(state.MapID);
  ASSERT_NE(map, nullptr) << state.MapID;
  ASSERT_EQ(state.Tiles.size(), map->Size());
  for (std::size_t i = 0; i < state.Tiles.size(); ++i) {
    EXPECT_EQ(state.Tiles[i].Id, static_cast<int>(i));
    ASSERT_TRUE(state.Tiles[i].Question.has_value());
    EXPECT_EQ(state.Tiles[i].Question->Options.size(), 4u);
  }
  std::set<std::string> castleOwners;
  for (auto c : map->Castles()) castleOwners.insert(state.Tiles[c].PlayerId);
  EXPECT_EQ(castleOwners, (std::set<std::string>{a, b}));
  EXPECT_EQ(state.MaxTurnActions, 2);
  EXPECT_EQ(state.TurnActionsLeft, 2);
  EXPECT_EQ(state.MaxTimePerTurn, 30);
  EXPECT_EQ(state.RemainingRoundTime, 30);
  EXPECT_EQ(state.RemainingGameTime, 300);
  EXPECT_EQ(state.RoundNumber, 1);
  EXPECT_TRUE(state.CurrentTurn == a || state.CurrentTurn == b);
  EXPECT_EQ((*state.Coins)[a], 50);
  EXPECT_EQ((*state.Scores)[b], 0);
  // Nobody holds the first turn as a bot, so no turn announcement follows.
  EXPECT_TRUE(Quiet(a));
}

TEST_F(MatchmakingTest, TheReadyTimeoutStartsTheMatchWithoutTheLateSide) {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b");
  Send(a, "find_match");
  Send(b, "find_match");
  Send(a, "ready");
  Clear();
  Advance(14.9);
  Tick();
  EXPECT_TRUE(Quiet(a));
  Advance(0.2);
  Tick();
  Expect(a, "game_started");
  Expect(b, "game_started");
  // The late side's "ready" brings the start again, to it alone.
  Send(b, "ready");
  Expect(b, "game_started");
  EXPECT_TRUE(Quiet(a));
}

TEST_F(MatchmakingTest, ASearcherShortOfGoldIsNotQueued) {
  auto a = NewPlayer("device-a");
  SetWallet(a, 49);
  Send(a, "find_match");
  EXPECT_EQ(Expect(a, "status"), "Not enough gold to enter a match");
  EXPECT_EQ(Service().Waiting(), 0u);
  EXPECT_EQ(Wallet(a), 49);
}

TEST_F(MatchmakingTest, APlayerWhoSpentTheGoldBeforeThePairingIsDroppedAndTheOtherWaitsOn) {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b");
  Send(a, "find_match");
  SetWallet(a, 10);  // spent in the shop while waiting
  Send(b, "find_match");
  EXPECT_EQ(Expect(a, "status"), "Searching for an opponent");
  EXPECT_EQ(Expect(a, "status"), "Not enough gold to enter a match");
  EXPECT_EQ(Service().Matches(), 0u);
  EXPECT_EQ(Service().Waiting(), 1u);
  EXPECT_EQ(Wallet(a), 10);
  auto goldB = Wallet(b);
  auto c = NewPlayer("device-c");
  Send(c, "find_match");
  EXPECT_EQ(ReadMatched(SkipTo(b, "matched_player")).UserID, c);
  EXPECT_EQ(Wallet(b), goldB - 50);
}

TEST_F(MatchmakingTest, CancellingOrLeavingWithdrawsTheSearch) {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b"), c = NewPlayer("device-c");
  Send(a, "find_match");
  Send(a, "cancel_search");
  EXPECT_EQ(Expect(a, "status"), "Searching for an opponent");
  EXPECT_EQ(Expect(a, "status"), "Search cancelled");
  Send(b, "find_match");
  Service().Disconnected(b);
  EXPECT_EQ(Service().Waiting(), 0u);
  Send(c, "find_match");
  Advance(settings.BotWaitSeconds - 0.1);
  Tick();
  EXPECT_EQ(Service().Matches(), 0u);
  EXPECT_EQ(Service().Waiting(), 1u);
}

TEST_F(MatchmakingTest, AnActionInAnotherNameDoesNotSearchForThatPlayer) {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b");
  SendAs(a, b, "find_match");
  EXPECT_TRUE(Quiet(a));
  EXPECT_TRUE(Quiet(b));
  EXPECT_EQ(Service().Waiting(), 0u);
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "not the sender's"));
}

TEST_F(MatchmakingTest, ALoneSearcherMeetsABotAfterTheWait) {
  auto h = NewPlayer("device-h");
  auto gold = Wallet(h);
  Send(h, "find_match");
  Clear();
  Advance(7.9);
  Tick();
  EXPECT_TRUE(Quiet(h));
  Advance(0.1);
  Tick();
  auto bot = ReadMatched(Expect(h, "matched_player"));
  EXPECT_EQ(bot.UserID.rfind("bot_", 0), 0u) << bot.UserID;
  EXPECT_TRUE(bot.IsBot);
  EXPECT_FALSE(bot.DisplayName.empty());
  EXPECT_LE(std::abs(bot.Score - StatsOf(h).Score), 50);
  for (const char* key : {"flag", "flag_base", "castle"}) {
    const auto* item = catalogue.FindItem(bot.Appearance[key]);
    ASSERT_NE(item, nullptr) << key;
    EXPECT_EQ(item->Category, key);
  }
  EXPECT_EQ(Wallet(h), gold - 50);
  // The bot is ready from the start: the human's "ready" starts the match.
  Send(h, "ready");
  auto state = ReadState(Expect(h, "game_started"));
  if (state.CurrentTurn == bot.UserID) {
    EXPECT_EQ(Expect(h, "turn_changed")["current_turn"], bot.UserID);
  }
}

TEST_F(MatchmakingTest, SearchingAgainDuringAMatchLeadsBackToIt) {
  auto [a, b] = StartedMatch();
  Send(a, "find_match");
  auto back = ReadMatched(Expect(a, "matched_player"));
  EXPECT_EQ(back.UserID, b);
  EXPECT_TRUE(back.IsReconnect);
  auto active = Service().ActiveGame(a);
  EXPECT_TRUE(active.Active);
  ASSERT_TRUE(active.MatchedPlayer.has_value());
  EXPECT_EQ(active.MatchedPlayer->UserID, b);
  EXPECT_TRUE(active.MatchedPlayer->IsReconnect);
  EXPECT_FALSE(Service().ActiveGame(NewPlayer("device-x")).Active);
}

}  // namespace
}  // namespace tarkamon::server::testing
