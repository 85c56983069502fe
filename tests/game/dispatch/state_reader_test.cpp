/*
 * Checks ReadStateMessage, which turns the text of a game_state or game_started frame straight
 * into a GameState, against the general route through a parsed JSON document. The rule under test
 * has two halves: a frame the fast reader accepts must give the same state as the general route,
 * and a frame it doesn't accept must come back as nullopt so the general route can handle it. One
 * test compares the two routes, one compares a written record member by member, and a table of
 * small frames marks the border between accepted and refused.
 */
#include "game/dispatch/state_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "game/dispatch/game_fixture.hpp"
#include "protocol/wire/json_deserializer.hpp"
#include "protocol/wire/protocol.hpp"

namespace Tarkamon {
namespace {

// The ordinary way: the document model, then the record reader. nullopt when it fails.
std::optional<std::string> OrdinaryRead(const std::string& text) {
  try {
    auto message = engine::json::ParseJson(text);
    auto state = JsonDeserializer::DeserializeData<std::optional<GameState>>(message);
    // An empty optional counts as a refusal just like a thrown exception, so callers have one kind
    // of failure to check.
    if (!state) return std::nullopt;
    // The state is returned as text, so two states are compared by their dumps and GameState needs
    // no equality operator here.
    return engine::json::Dump(*state);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// takenFast says whether the fast reader must accept the text. When it refuses, the check ends
// there: a false row says nothing about whether the ordinary way would read that text.
void ExpectSameAsOrdinary(const std::string& text, bool takenFast) {
  // The trace is cut to 160 characters because one row in the table below holds 1200 brackets.
  SCOPED_TRACE(text.substr(0, 160));
  auto fast = ReadStateMessage(text);
  EXPECT_EQ(fast.has_value(), takenFast);
  if (!fast) return;
  auto ordinary = OrdinaryRead(text);
  // Fatal because the next line dereferences the optional. It also catches the fast reader being
  // more lenient than the ordinary way, which would make a frame's fate depend on the route it
  // took.
  ASSERT_TRUE(ordinary.has_value()) << "read fast, refused the ordinary way";
  EXPECT_EQ(engine::json::Dump(fast->State), *ordinary);
}

TEST(StateReader, ReadsAFullStateExactlyAsTheOrdinaryWay) {
  using testing_game::Frame;
  using testing_game::StateJson;
  auto fast = ReadStateMessage(Frame("game_state", StateJson("me", 300, 20, "map_2")));
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(fast->Type, "game_state");
  // The sizes and optionals are asserted, not just expected, because the lines after them index
  // and dereference.
  ASSERT_EQ(fast->State.Tiles.size(), 2u);
  ASSERT_TRUE(fast->State.Tiles[0].Question.has_value());
  EXPECT_EQ(fast->State.Tiles[0].Question->Options.size(), 4u);
  EXPECT_EQ(fast->State.Coins->at("me"), 70);
  ExpectSameAsOrdinary(Frame("game_state", StateJson("me", 300, 20, "map_2")), true);
  ExpectSameAsOrdinary(Frame("game_started", StateJson("op")), true);
}

// Every member set, none to its zero value, so a member the fast reader skipped or misplaced shows.
GameState FullState() {
  GameState s;
  s.RoundNumber = 7;
  s.MaxTurnActions = 2;
  s.MaxTimePerTurn = 25;
  s.TurnActionsLeft = 1;
  s.CurrentTurn = "u_7";
  s.RemainingRoundTime = 13;
  s.RemainingGameTime = 410;
  s.LastOpenedTileID = 5;
  // The question id is 2^53 + 1, which a double can't hold: a reader going through floating point
  // would give 9007199254740992. The texts add multi-byte UTF-8, an empty option and quotes that
  // arrive escaped.
  s.Tiles.push_back(
      Tile{0, Question{9007199254740993, "پایتخت؟", {"تهران", "شیراز", "", "\"x\""}, "جغرافیا", 3}, "u_7", 4});
  // Differs from the first tile in each member, so swapped tiles show, and brings in negative
  // numbers and an empty PlayerId.
  s.Tiles.push_back(Tile{1, Question{-2, "q", {"a"}, "t", -1}, "", 0});
  s.Scores = std::map<std::string, std::int32_t>{{"u_7", 6}, {"bot_1", -3}};
  s.MapID = "map_3";
  s.Coins = std::map<std::string, std::int32_t>{{"u_7", 95}, {"bot_1", 0}};
  return s;
}

// Two absent questions are equal. The fatal check leaves only this helper, so the calling test
// goes on to the tile's other members.
void ExpectSameQuestion(const std::optional<Question>& read, const std::optional<Question>& written) {
  ASSERT_EQ(read.has_value(), written.has_value());
  if (!written) return;
  EXPECT_EQ(read->Id, written->Id);
  EXPECT_EQ(read->Text, written->Text);
  EXPECT_EQ(read->Options, written->Options);
  EXPECT_EQ(read->Topic, written->Topic);
  EXPECT_EQ(read->DifficultyLevel, written->DifficultyLevel);
}

TEST(StateReader, ReadsWhatTheRecordWriterWroteMemberByMember) {
  const GameState written = FullState();
  for (const char* type : {protocol::kGameState, protocol::kGameStarted}) {
    SCOPED_TRACE(type);
    nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
    envelope.emplace(protocol::kType, type);
    // The record goes in as an object, not as a string of JSON. The ordered envelope keeps type
    // before data; the table below has a frame with the two the other way round.
    envelope.emplace(protocol::kData, engine::json::ToJson(written));
    auto fast = ReadStateMessage(engine::json::DumpJson(envelope));
    ASSERT_TRUE(fast.has_value());
    EXPECT_EQ(fast->Type, type);
    const GameState& read = fast->State;
    // Compared one by one against the values that were written, not against a second reading. A
    // mistake shared by both reading routes would pass a comparison of dumps but fails here, and
    // the failure names the member.
    EXPECT_EQ(read.RoundNumber, written.RoundNumber);
    EXPECT_EQ(read.MaxTurnActions, written.MaxTurnActions);
    EXPECT_EQ(read.MaxTimePerTurn, written.MaxTimePerTurn);
    EXPECT_EQ(read.TurnActionsLeft, written.TurnActionsLeft);
    EXPECT_EQ(read.CurrentTurn, written.CurrentTurn);
    EXPECT_EQ(read.RemainingRoundTime, written.RemainingRoundTime);
    EXPECT_EQ(read.RemainingGameTime, written.RemainingGameTime);
    EXPECT_EQ(read.LastOpenedTileID, written.LastOpenedTileID);
    ASSERT_EQ(read.Tiles.size(), written.Tiles.size());
    for (std::size_t i = 0; i < written.Tiles.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(read.Tiles[i].Id, written.Tiles[i].Id);
      ExpectSameQuestion(read.Tiles[i].Question, written.Tiles[i].Question);
      EXPECT_EQ(read.Tiles[i].PlayerId, written.Tiles[i].PlayerId);
      EXPECT_EQ(read.Tiles[i].Gold, written.Tiles[i].Gold);
    }
    EXPECT_EQ(read.Scores, written.Scores);
    EXPECT_EQ(read.MapID, written.MapID);
    EXPECT_EQ(read.Coins, written.Coins);
  }
}

// Repeated members are the subtle part. Inside data they are accepted and must resolve as the
// ordinary way does, as with "a":1 then "a":2 in scores, while a repeated type or data in the
// envelope is refused. Unknown members are skipped, but 600 nested arrays under one make the frame
// refused. Numbers must fit: 3000000000 is above the signed 32-bit limit of 2147483647, and
// 18446744073709551615 is above the signed 64-bit one. Even 1.0 is refused for round_number,
// though 1.5 passes in an unknown member.
TEST(StateReader, TakesWhatItCanReadPlainlyAndLeavesTheRest) {
  const std::pair<std::string, bool> cases[] = {
      // Taken: the same result as the ordinary way.
      {R"({"data":{"map_id":"map_1"},"type":"game_state"})", true},
      {R"({"type":"game_state","data":{},"client_id":{"deep":[[1],{"x":null}]},"v":1.5})", true},
      {R"({"type":"game_state","data":{"unknown":[{"a":[true,null,2.5,"s"]}],"round_number":-3}})", true},
      {R"({"type":"game_state","data":{"tiles":[{"id":1}],"tiles":[{"id":2},{"id":3}]}})", true},
      {R"({"type":"game_state","data":{"scores":{"a":1,"a":2},"coins":{}}})", true},
      {R"({"type":"game_state","data":{"tiles":[{"question":{"id":1,"options":["x"]},"question":{"text":"t"}}]}})",
       true},
      {R"({"type":"game_state","data":{"tiles":[{"question":{"options":["a"],"options":["b","c"]}}]}})", true},
      {R"({"type":"game_state","data":{"tiles":[{"question":{"id":9007199254740993}}]}})", true},
      // Left to the ordinary way: another type, or something the fast reader does not take.
      {R"({"type":"answer_result","data":{"correct":true}})", false},
      {R"({"type":"game_state"})", false},
      {R"({"data":{}})", false},
      {R"({"type":"game_state","data":null})", false},
      {R"({"type":"game_state","type":"game_state","data":{}})", false},
      {R"({"type":"game_state","data":{},"data":{}})", false},
      {R"({"type":5,"data":{}})", false},
      {R"({"type":"game_state","data":{"round_number":1.0}})", false},
      {R"({"type":"game_state","data":{"round_number":3000000000}})", false},
      {R"({"type":"game_state","data":{"round_number":"3"}})", false},
      {R"({"type":"game_state","data":{"current_turn":null}})", false},
      {R"({"type":"game_state","data":{"tiles":[null]}})", false},
      {R"({"type":"game_state","data":{"tiles":[{"question":null}]}})", false},
      {R"({"type":"game_state","data":{"tiles":{"0":{}}}})", false},
      {R"({"type":"game_state","data":{"scores":{"a":"1"}}})", false},
      {R"({"type":"game_state","data":{"tiles":[{"question":{"options":[1]}}]}})", false},
      {R"({"type":"game_state","data":{"tiles":[{"question":{"id":18446744073709551615}}]}})", false},
      {R"([{"type":"game_state","data":{}}])", false},
      {"{\"type\":\"game_state\",\"data\":{\"map_id\":\"\xff\"}}", false},
      {R"({"type":"game_state","data":{}} trailing)", false},
      {"{\"type\":\"game_state\",\"data\":{\"x\":" + std::string(600, '[') + std::string(600, ']') + "}}", false},
  };
  for (const auto& [text, fast] : cases) ExpectSameAsOrdinary(text, fast);
}

}  // namespace
}  // namespace Tarkamon
