/*
 * Checks the records of the match protocol one by one, apart from the code that opens messages.
 * Game states, envelopes, results, opponents and requests are parsed from literal JSON or dumped
 * to exact text. Between them the tests settle what missing, null, unknown and misspelled members
 * turn into, and which differences survive reading. Two helpers over plain values, IsDraw and
 * IsBotUserId, are covered by examples.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/json_error.hpp"
#include "engine/json/record_io.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/game_message.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"
#include "protocol/wire/matched_player.hpp"
#include "protocol/wire/player_identity.hpp"

namespace Tarkamon {
namespace {

using engine::json::Dump;
using engine::json::Parse;

// A full state with the awkward parts built in: a question id of 2^53 + 1, which a double would
// round to 9007199254740992, a tile whose question is null, text in Persian, and the unknown
// member "weather".
constexpr const char* kState = R"({
  "round_number": 3, "max_turn_actions": 2, "max_time_per_turn": 30, "turn_actions_left": 1,
  "current_turn": "u1", "remaining_round_time": 17, "remaining_game_time": 400, "last_opened_tile_id": 1,
  "tiles": [
    {"id": 0, "player_id": "u1", "gold": 5,
     "question": {"id": 9007199254740993, "text": "پایتخت ایران؟", "options": ["تهران", "شیراز"],
                  "topic": "جغرافیا", "difficulty_level": 2}},
    {"id": 1, "player_id": "", "gold": 0, "question": null}
  ],
  "scores": {"u1": 4, "bot_7": 2},
  "map_id": "map_2",
  "coins": {"u1": 100, "bot_7": 80},
  "weather": "sunny"
})";

TEST(GameState, ReadsEveryMemberAndIgnoresUnknownOnes) {
  auto s = Parse<GameState>(kState);
  EXPECT_EQ(s.RoundNumber, 3);
  EXPECT_EQ(s.MaxTurnActions, 2);
  EXPECT_EQ(s.MaxTimePerTurn, 30);
  EXPECT_EQ(s.TurnActionsLeft, 1);
  EXPECT_EQ(s.CurrentTurn, "u1");
  EXPECT_EQ(s.RemainingRoundTime, 17);
  EXPECT_EQ(s.RemainingGameTime, 400);
  EXPECT_EQ(s.LastOpenedTileID, 1);
  EXPECT_EQ(s.MapID, "map_2");
  ASSERT_EQ(s.Tiles.size(), 2u);
  EXPECT_EQ(s.Tiles[0].PlayerId, "u1");
  EXPECT_EQ(s.Tiles[0].Gold, 5);
  // ASSERT guards the dereferences that follow, since reading through an empty optional is
  // undefined behaviour.
  ASSERT_TRUE(s.Tiles[0].Question.has_value());
  EXPECT_EQ(s.Tiles[0].Question->Id, 9007199254740993LL);  // past a double's exact range
  EXPECT_EQ(s.Tiles[0].Question->Topic, "جغرافیا");
  EXPECT_EQ(s.Tiles[0].Question->Options, (std::vector<std::string>{"تهران", "شیراز"}));
  EXPECT_EQ(s.Tiles[0].Question->DifficultyLevel, 2);
  EXPECT_FALSE(s.Tiles[1].Question.has_value());
  // The maps are optional, so both are checked before at() is called through them.
  ASSERT_TRUE(s.Scores && s.Coins);
  EXPECT_EQ(s.Scores->at("bot_7"), 2);
  EXPECT_EQ(s.Coins->at("u1"), 100);
}

TEST(GameState, MissingCoinsAreNullAndMissingScalarsZero) {
  // Coins are null here and left out in the parse further down; both must give an empty optional.
  // The scores show the contrast, where a map that was sent is present.
  auto s = Parse<GameState>(R"({"scores": {"u1": 1}, "coins": null})");
  EXPECT_FALSE(s.Coins.has_value());
  EXPECT_TRUE(s.Scores.has_value());
  EXPECT_FALSE(Parse<GameState>(R"({"scores": {}})").Coins.has_value());
  EXPECT_EQ(s.RoundNumber, 0);
  EXPECT_EQ(s.CurrentTurn, "");
  EXPECT_TRUE(s.Tiles.empty());
}

TEST(GameState, WrongKindOfValueFailsNamingTheMember) {
  try {
    Parse<GameState>(R"({"tiles": [{"id": 0}, {"gold": "lots"}]})");
    // FAIL leaves the test, so it reports a parse that wrongly succeeded. The expected path counts
    // tiles from 0 and names the second one.
    FAIL() << "expected a JSON error";
  } catch (const engine::json::JsonError& e) {
    EXPECT_EQ(e.Path(), "tiles[1].gold");
  }
  // The value is above 2147483647 and must be refused, not wrapped into a negative round number.
  EXPECT_THROW(Parse<GameState>(R"({"round_number": 3000000000})"), engine::json::JsonError);
}

TEST(GameMessage, ReadyIsWrittenWithAllThreeMembersInOrder) {
  GameMessage ready("ready", engine::json::Raw(), "u1");
  // A default Raw is written as null, so "data" is present even when a message carries nothing.
  EXPECT_EQ(Dump(ready), R"({"type":"ready","data":null,"client_id":"u1"})");
  // ToRaw embeds the request as JSON, so it appears as a nested object and not as a quoted string.
  GameMessage open("open_question", engine::json::ToRaw(ActionRequest{7}), "u1");
  EXPECT_EQ(Dump(open), R"({"type":"open_question","data":{"id":7},"client_id":"u1"})");
}

TEST(GameMessage, ReadsTypeAndDataOfAnInboundMessage) {
  auto m = Parse<GameMessage>(R"({"type":"answer_result","data":{"correct":true,"correct_answer":"تهران"}})");
  EXPECT_EQ(m.Type, "answer_result");
  EXPECT_EQ(m.ClientID, "");
  // Reading takes two steps: the envelope keeps its data raw, and the data is converted once the
  // type tells which record to use.
  auto result = engine::json::FromRaw<AnswerResult>(m.Data);
  EXPECT_TRUE(result.Correct);
  EXPECT_EQ(result.CorrectAnswer, "تهران");
  // The raw data remembers whether the member was sent: left out gives no value, while an explicit
  // null counts as one. Writing does not keep the two apart, as the ready message above shows.
  EXPECT_FALSE(Parse<GameMessage>(R"({"type":"pong"})").Data.HasValue());
  EXPECT_TRUE(Parse<GameMessage>(R"({"type":"ready","data":null})").Data.HasValue());
}

TEST(RemovedOptionResponse, OnlyTheServersSpellingFillsTheIndexes) {
  EXPECT_EQ(Parse<RemovedOptionResponse>(R"({"removed_indexs":[0,3]})").RemovedIndexes,
            (std::vector<std::int32_t>{0, 3}));
  // Neither the usual spelling nor a different case fills the list, and neither raises an error,
  // so a wrong name shows itself only as missing indexes.
  EXPECT_TRUE(Parse<RemovedOptionResponse>(R"({"removed_indexes":[0,3]})").RemovedIndexes.empty());
  EXPECT_TRUE(Parse<RemovedOptionResponse>(R"({"Removed_Indexs":[1]})").RemovedIndexes.empty());
}

TEST(MatchResults, ReadRewardsGoldAndTheEnd) {
  auto gold = Parse<GameEarndGold>(R"({"tile_id":4,"user_id":"u2","value":15})");
  EXPECT_EQ(gold.TileID, 4);
  EXPECT_EQ(gold.UserID, "u2");
  EXPECT_EQ(gold.Value, 15);
  auto reward = Parse<EndGameReward>(R"({"reward_rarity":"rare","score":12,"xp":40})");
  EXPECT_EQ(reward.RewardRarity, "rare");
  EXPECT_EQ(reward.Score, 12);
  EXPECT_EQ(reward.Xp, 40);
  auto end = Parse<GameEndModel>(R"({"winners":["a","b"],"losers":[]})");
  // Two winners with no loser make a draw, and one winner against one loser does not. A default
  // record, with both lists empty, must not pass for a draw either.
  EXPECT_TRUE(IsDraw(end));
  EXPECT_FALSE(IsDraw(Parse<GameEndModel>(R"({"winners":["a"],"losers":["b"]})")));
  EXPECT_FALSE(IsDraw(GameEndModel{}));
}

TEST(MatchedPlayer, ReadsTheOpponentAndNeverWritesItsLoadedItems) {
  auto p = Parse<MatchedPlayer>(
      R"({"display_name":"سارا","picture_url":"","score":1200,"is_reconnect":true,"user_id":"u9",
          "appearance":{"flag":"f12","flag_base":"fb1","castle":"c3"},"is_bot":false})");
  EXPECT_EQ(p.DisplayName, "سارا");
  EXPECT_EQ(p.Score, 1200);
  EXPECT_TRUE(p.IsReconnect);
  EXPECT_EQ(p.UserID, "u9");
  EXPECT_EQ(p.Appearance.at("flag"), "f12");
  EXPECT_EQ(p.Appearance.at("castle"), "c3");
  EXPECT_FALSE(p.IsBot);
  // The item pointer is not filled by reading; it is still null after a parse that did supply the
  // flag's name.
  EXPECT_EQ(p.FlagSO, nullptr);
  std::string written = Dump(p);
  // The search runs over names and values alike, so the sample must not contain a capital "SO" of
  // its own.
  EXPECT_EQ(written.find("SO"), std::string::npos) << written;
}

TEST(IsActiveGameResponse, CarriesTheOpponentOrNull) {
  auto active = Parse<IsActiveGameResponse>(R"({"active":true,"matched_player":{"user_id":"bot_3","is_bot":true}})");
  EXPECT_TRUE(active.Active);
  // Stops before the arrow below would follow an empty optional.
  ASSERT_TRUE(active.MatchedPlayer.has_value());
  EXPECT_TRUE(active.MatchedPlayer->IsBot);
  auto idle = Parse<IsActiveGameResponse>(R"({"active":false,"matched_player":null})");
  EXPECT_FALSE(idle.Active);
  EXPECT_FALSE(idle.MatchedPlayer.has_value());
}

TEST(ActionRequests, AreWrittenUnderTheirWireNames) {
  EXPECT_EQ(Dump(AnswerQuestionRequest{7, "تهران"}), R"({"id":7,"selected_option":"تهران"})");
  // Both requests write the member "id", one as a number and the other as a quoted string, so
  // choosing the wrong record changes the kind of value the peer receives.
  EXPECT_EQ(Dump(ActionRequest{3}), R"({"id":3})");
  EXPECT_EQ(Dump(ActionRequestString{"sticker_5"}), R"({"id":"sticker_5"})");
  EXPECT_EQ(Parse<ActionRequestString>(R"({"id":"text_sticker_2"})").ID, "text_sticker_2");
}

TEST(PlayerIdentity, BotIdsContainLowerCaseBot) {
  EXPECT_TRUE(IsBotUserId("bot_12"));
  // The match may stand anywhere in the id, not just at its start, and it depends on case. An id
  // with a zero for the letter o does not count.
  EXPECT_TRUE(IsBotUserId("server-bot"));
  EXPECT_FALSE(IsBotUserId("BOT_12"));
  EXPECT_FALSE(IsBotUserId("Bot_12"));
  EXPECT_FALSE(IsBotUserId("b0t"));
  EXPECT_FALSE(IsBotUserId(""));
}

}  // namespace
}  // namespace Tarkamon
