// Inbound frames against what the dispatcher does with them: raised events, floating texts, sounds, the players
// bar, analytics design events and log lines, each compared as a whole list in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dispatch/game_fixture.hpp"

namespace Tarkamon::testing_game {
namespace {

using engine::log::Level;

// One frame and everything it may cause. The rows are filled by position, and lists left off the
// end stay empty. An empty list is a claim that nothing of that kind happens, not a field left
// unchecked, so a row that expects just an error still spells out the empty lists before it.
struct Row {
  std::string name;
  std::string frame;
  bool withState = true;  // a state of map_2 with "me" to play is held before the frame
  std::vector<std::string> seen;
  // Names of the design events in the order they were sent; their values and fields aren't
  // compared here.
  std::vector<std::string> designs;
  std::vector<std::string> infos;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;  // an entry ending in "*" matches any line starting with the rest
};

// gtest prints the parameter when a test fails. Showing the name keeps the frame out of the
// output, and some frames are hundreds of kilobytes long.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }

// The match name in the middle comes from map_2, the map of the state held before the frame. This
// constant has to stay above the rows: objects in one source file are initialised from top to
// bottom, and the rows call Ending while they are being built.
const std::string kEnd = "Gameplay:Ending:Table_1_map_2_1v1";

// The seven events of a match end, in sending order. The result is part of the first two names and
// absent from the five counters. Those counters end in 0 or stand at none because the row's match
// has seen no answers and no help. The result follows from the winners: "me" alone is a Win, two
// winners are a Draw even with "me" among them, and an empty list is a Lose.
std::vector<std::string> Ending(const std::string& result) {
  return {kEnd + ":" + result + ":FinalStarsCount",
          kEnd + ":" + result + ":FinalCoinsCount",
          kEnd + ":Questions_Correct:0",
          kEnd + ":Questions_Wrong:0",
          kEnd + ":Questions_RollBack:0",
          kEnd + ":TotalCountOf_Guide_ReduceOptions:0",
          kEnd + ":TotalCountOf_Guide_GetHint:0"};
}

// The expected sizes count the whole frame, not just its data. The hint has 8192 letters plus 2
// quotes, and the wrapper adds 9 + 4 + 9 + 1 characters, which makes 8217. By the same sum the
// sticker comes to 102465 bytes and the oversized state to 307242, hence the prefixes 1024 and
// 3072. The first row logs no round line because the old and new states are both in round 1.
// Renaming a message type or changing Frame shifts these numbers.
const Row kRows[] = {
    {"game_state replaces the state and raises the event",
     Frame("game_state", StateJson("op", 200, 10, "map_3")),
     true,
     {"OnGameStateUpdated(map_3)"}},
    {"game_state with an unknown member is read normally",
     R"({"type":"game_state","data":{"map_id":"map_1","current_turn":"op","weather":"sunny"},"client_id":"x"})",
     true,
     {"OnGameStateUpdated(map_1)"},
     {},
     {"[Game] round: round 0, 0 s left in the match, 0 s in the turn"}},  // the held state was in round 1
    {"game_started on my turn",
     Frame("game_started", StateJson("me")),
     false,
     {"play SFX_StartWar_2", "OnGameStateUpdated(map_1)", "OnGameStarted(me)", "hover player_turn"},
     {"Gameplay:Start:Table_1_map_1_1v1:PvP", "Gameplay:Turn:Table_1_map_1_1v1:TurnCount_1:Player", "player_against"},
     {"[Game] start: round 1, 300 s left in the match, 20 s in the turn"}},
    {"game_started on the opponent's turn",
     Frame("game_started", StateJson("op")),
     false,
     {"play SFX_StartWar_2", "OnGameStateUpdated(map_1)", "OnGameStarted(op)", "hover enemy_turn"},
     {"Gameplay:Start:Table_1_map_1_1v1:PvP", "Gameplay:Turn:Table_1_map_1_1v1:TurnCount_1:Opponent", "player_against"},
     {"[Game] start: round 1, 300 s left in the match, 20 s in the turn"}},
    {"turn_changed to the opponent, with other scalar members",
     Frame("turn_changed", R"({"current_turn":"op","round":2,"last":false,"note":null})"),
     true,
     {"OnTurnChanged(op)", "hover enemy_turn"},
     {"Gameplay:Turn:Table_1_map_2_1v1:TurnCount_1:Opponent"},
     {"[server] Updated turn to: op"}},
    {"turn_changed to me",
     Frame("turn_changed", R"({"current_turn":"me"})"),
     true,
     {"OnTurnChanged(me)", "hover player_turn"},
     {"Gameplay:Turn:Table_1_map_2_1v1:TurnCount_1:Player"},
     {"[server] Updated turn to: me"}},
    {"turn_changed to an id that differs from mine only in case is not mine",
     Frame("turn_changed", R"({"current_turn":"ME"})"),
     true,
     {"OnTurnChanged(ME)", "hover enemy_turn"},
     {"Gameplay:Turn:Table_1_map_2_1v1:TurnCount_1:Opponent"},
     {"[server] Updated turn to: ME"}},
    {"turn_changed without current_turn is dropped before any step",
     Frame("turn_changed", R"({"turn":"op"})"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: The given key 'current_turn' was not present in the dictionary."}},
    {"turn_changed with a value that is not a scalar is dropped",
     Frame("turn_changed", R"({"current_turn":"op","extra":{"a":1}})"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON member 'extra': expected a scalar, got object"}},
    {"opened_tile", Frame("opened_tile", "7"), true, {"OnTileQuestionOpened(7)"}},
    {"answer_result without a pending question sends no analytics",
     Frame("answer_result", R"({"correct":true,"correct_answer":"تهران"})"),
     true,
     {"OnAnswerReceived(true,تهران)"},
     {},
     {"[server] Answer response is: True,correct answer: تهران"}},
    {"removed_options_result",
     Frame("removed_options_result", R"({"removed_indexs":[0,2]})"),
     true,
     {"OnOptionRemoved(0,2)"},
     {},
     {"[server] Removed indexes are: [0, 2]"}},
    {"hint",
     Frame("hint", R"("نیمی از گزینه‌ها")"),
     true,
     {"OnShowHint(نیمی از گزینه‌ها)"}},
    {"earn_gold for me shows the floating text",
     Frame("earn_gold", R"({"tile_id":1,"user_id":"me","value":5})"),
     true,
     {"OnGoldEarned(1,me,5)", "hover gold_earned"}},
    {"earn_gold for the opponent shows none",
     Frame("earn_gold", R"({"tile_id":1,"user_id":"op","value":5})"),
     true,
     {"OnGoldEarned(1,op,5)"}},
    {"winner_reward",
     Frame("winner_reward", R"({"reward_rarity":"rare","score":15,"xp":40})"),
     true,
     {"OnEndGameRewardReceived(rare,15,40,true)"},
     {},
     {"[server] Received winner_reward with Score: 15, XP: 40, Rarity: rare"}},
    {"loser_reward",
     Frame("loser_reward", R"({"reward_rarity":"base","score":12,"xp":10})"),
     true,
     {"OnEndGameRewardReceived(base,12,10,false)"},
     {},
     {"[server] Received loser_reward with Score: 12, XP: 10, Rarity: base"}},
    {"game_ended won",
     Frame("game_ended", R"({"winners":["me"],"losers":["op"]})"),
     true,
     {"OnGameEnd(me|op)"},
     Ending("Win"),
     {"[server] Game Ended!"}},
    {"game_ended with two winners is a draw for me too",
     Frame("game_ended", R"({"winners":["op","me"],"losers":[]})"),
     true,
     {"OnGameEnd(op,me|)"},
     Ending("Draw"),
     {"[server] Game Ended!"}},
    {"game_ended with no winners is a loss and still raised",
     Frame("game_ended", R"({"winners":[],"losers":["me","op"]})"),
     true,
     {"OnGameEnd(|me,op)"},
     Ending("Lose"),
     {"[server] Game Ended!"}},
    {"sticker_sent", Frame("sticker_sent", R"({"id":"s3"})"), true, {"OnStickerReceived(s3,true)"}},
    {"not_enough_coin before any gold action",
     R"({"type":"not_enough_coin"})",
     true,
     {"hover not_enough_gold"},
     {"Navigation:NoCoinPanel:Reaction:Unknown"}},
    {"invalid_option_remove",
     R"({"type":"invalid_option_remove","data":{"x":1}})",
     true,
     {},
     {},
     {"[server] Invalid remove options"}},
    {"not_your_turn", R"({"type":"not_your_turn","data":null})", true, {}, {}, {}, {"[server] Not your turn!"}},
    {"no_actions_left", R"({"type":"no_actions_left"})", true, {}, {}, {}, {"[server] No action left to do!"}},
    {"action_rate_limited",
     R"({"type":"action_rate_limited","data":[1]})",
     true,
     {},
     {},
     {},
     {"[server] rate limit on last action, need to wait"}},
    {"matchmaking messages are not the match's",
     Frame("matched_player", R"({"user_id":"op"})"),
     true,
     {},
     {},
     {},
     {"[Socket] Received unhandled message type: matched_player"}},
    {"an unknown type",
     R"({"type":"weather","data":1})",
     true,
     {},
     {},
     {},
     {"[Socket] Received unhandled message type: weather"}},
    {"no type",
     R"({"data":{"current_turn":"op"}})",
     true,
     {},
     {},
     {},
     {},
     {"Received a message without a 'type' field!"}},
    {"an empty type", R"({"type":"","data":1})", true, {}, {}, {}, {}, {"Received a message without a 'type' field!"}},
    {"a null type", R"({"type":null})", true, {}, {}, {}, {}, {"Received a message without a 'type' field!"}},
    // --- Bad input: dropped with the failure line, nothing raised, the state kept.
    {"not JSON", "game_state{", true, {}, {}, {}, {}, {"[Socket] Error handling message: JSON: malformed text*"}},
    {"JSON but not an object",
     R"(["game_state"])",
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: expected a JSON object, got array"}},
    {"a JSON string",
     R"("game_state")",
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: expected a JSON object, got string"}},
    {"invalid UTF-8",
     "{\"type\":\"hint\",\"data\":\"\xff\xfe\"}",
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: malformed text*"}},
    {"a state of the wrong kind",
     Frame("game_state", "[1,2,3]"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: expected an object, got array"}},
    {"a state member of the wrong kind",
     Frame("game_state", R"({"tiles":[{"id":"zero"}]})"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON member 'tiles[0].id': expected a number, got string"}},
    {"a state without data",
     R"({"type":"game_state"})",
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: Message of type 'game_state' did not contain a 'data' field."}},
    {"a null state",
     Frame("game_state", "null"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: Message of type 'game_state' carried null data."}},
    {"a tile id of the wrong kind",
     Frame("opened_tile", R"("7")"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: expected a number, got string"}},
    {"a verdict of the wrong kind",
     Frame("answer_result", R"({"correct":1})"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON member 'correct': expected a boolean, got number"}},
    {"a null verdict",
     Frame("answer_result", "null"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: Message of type 'answer_result' carried null data."}},
    {"a hint that is not text",
     Frame("hint", "{}"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: expected a string, got object"}},
    // --- Too long for its type: refused before any handler (a hint is a sentence; nothing is megabytes).
    {"a hint of eight kilobytes",
     Frame("hint", "\"" + std::string(8 << 10, 'x') + "\""),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: a 'hint' message of 8217 bytes is over its limit of 4096"}},
    {"a sticker of a hundred kilobytes",
     Frame("sticker_sent", R"({"sticker_id":")" + std::string(100 << 10, 's') + R"(","user_id":"them"})"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: a 'sticker_sent' message of 1024*"}},
    {"a state longer than any message",
     Frame("game_state", R"({"map_id":")" + std::string(300 << 10, 'm') + R"("})"),
     true,
     {},
     {},
     {},
     {},
     {"[Socket] Error handling message: JSON: a text of 3072*"}},
};

// GameTest already derives from testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class GameProtocolTest : public GameTest, public ::testing::WithParamInterface<Row> {};

// Compares line by line, with a trailing "*" in the expected line standing for any ending. It is
// used for error lines whose tail comes from the JSON parser or holds a long byte count; the other
// lists must be equal in full.
bool Matches(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // A missing or extra line fails here, and equal sizes keep the index into `want` within range
  // below.
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string& w = want[i];
    if (!w.empty() && w.back() == '*') {
      // Searching backwards from position 0 can match at the very start alone, so this is a prefix
      // test. "a text of 3072*" accepts a line that goes on as 307242 but not one with the same
      // words further in.
      if (got[i].rfind(w.substr(0, w.size() - 1), 0) != 0) return false;
    } else if (got[i] != w) {
      return false;
    }
  }
  return true;
}

TEST_P(GameProtocolTest, FrameHasExactlyItsEffects) {
  const Row& row = GetParam();
  Game& g = MakeGame();
  // The held state goes in through the same entry point as the frame under test. It differs from
  // the default map so that event names show which state was in use.
  if (row.withState) g.OnSocketMessage(Frame("game_state", StateJson("me", 300, 20, "map_2")));
  // Taken after the held state has arrived; null for rows that start without one.
  const GameState* before = g.GameState();
  // Removes the traces of start-up and of the held state, leaving the lists to the row's frame.
  seen.clear();
  analytics->Clear();
  logs.Clear();

  // No engine frame runs between this call and the checks, so every expected effect must happen
  // inside the call itself.
  g.OnSocketMessage(row.frame);

  EXPECT_EQ(seen, row.seen);
  EXPECT_EQ(DesignNames(), row.designs);
  EXPECT_EQ(Lines(Level::Info), row.infos);
  EXPECT_EQ(Lines(Level::Warning), row.warnings);
  // A bare false would tell nothing about the difference, so the actual lines are printed with it.
  EXPECT_TRUE(Matches(Lines(Level::Error), row.errors)) << "errors: " << ::testing::PrintToString(Lines(Level::Error));
  // A frame that failed must not have replaced the state. The pointer is compared, which shows
  // that the same state object is still held. Rows without a state have nothing to keep and are
  // left out.
  if (!row.errors.empty() && row.withState) {
    EXPECT_EQ(g.GameState(), before);
  }
}

// gtest allows letters, digits and underscores in these names, and row names contain spaces, so
// the index is used. A row inserted in the middle renumbers the ones after it; the printed
// parameter still shows the row's own name.
INSTANTIATE_TEST_SUITE_P(Frames, GameProtocolTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return "Row" + std::to_string(info.index); });

}  // namespace
}  // namespace Tarkamon::testing_game
