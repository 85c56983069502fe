/*
 * Checks how a wire message is opened: the value under "data" is converted to the type the caller
 * asks for, and TypeText gives the "type" member as text. Two failures are kept apart: a message
 * without data raises a plain runtime_error that quotes the type, while data of the wrong kind
 * raises a JsonError whose path starts below "data". Message parses each literal, and nothing is
 * shared between tests.
 */
#include "protocol/wire/json_deserializer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/json/json_error.hpp"
#include "engine/json/text.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"
#include "protocol/wire/matched_player.hpp"

namespace Tarkamon {
namespace {

nlohmann::ordered_json Message(const std::string& text) { return engine::json::ParseJson(text); }

// Returns the text of the error that the message causes, or "no error". The record is requested as
// an optional so that null data would be valid and just a missing member can fail. A JsonError is
// given a prefix, which keeps it from matching the plain text the test expects.
std::string MissingDataError(const std::string& text) {
  try {
    (void)JsonDeserializer::DeserializeData<std::optional<GameState>>(Message(text));
  } catch (const engine::json::JsonError& e) {
    // This handler has to come before the runtime_error one, which would otherwise also take any
    // error type derived from it.
    return std::string("JsonError: ") + e.what();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(JsonDeserializer, AMessageWithoutDataFailsWithItsTypeInTheText) {
  EXPECT_EQ(MissingDataError(R"({"type":"game_state"})"),
            "Message of type 'game_state' did not contain a 'data' field.");
  // Member names match by exact case, so "Data" does not count as "data".
  EXPECT_EQ(MissingDataError(R"({"type":"hint","Data":"x"})"),
            "Message of type 'hint' did not contain a 'data' field.");
  EXPECT_EQ(MissingDataError(R"({"data2":1})"), "Message of type '' did not contain a 'data' field.");
  // A type that is not a string is still quoted in the error, here as the text 7; a missing type
  // leaves the quotes empty.
  EXPECT_EQ(MissingDataError(R"({"type":7})"), "Message of type '7' did not contain a 'data' field.");
}

TEST(JsonDeserializer, NullDataIsANullRecordAndNotAMissingOne) {
  // With the member present but null, the optional comes back empty and nothing is thrown.
  auto state = JsonDeserializer::DeserializeData<std::optional<GameState>>(Message(R"({"type":"x","data":null})"));
  EXPECT_FALSE(state.has_value());
}

TEST(JsonDeserializer, ReadsTheDataAsTheRecordIgnoringUnknownMembers) {
  auto state = JsonDeserializer::DeserializeData<GameState>(Message(
      R"({"type":"game_state","client_id":"ignored","data":{"map_id":"map_3","current_turn":"u1","scores":{"u1":2},
          "tiles":[{"id":0,"gold":3}],"extra":{"deep":[1,2]}}})"));
  EXPECT_EQ(state.MapID, "map_3");
  EXPECT_EQ(state.CurrentTurn, "u1");
  ASSERT_TRUE(state.Scores.has_value());
  EXPECT_EQ(state.Scores->at("u1"), 2);
  EXPECT_FALSE(state.Coins.has_value());  // absent "coins" stays null
  ASSERT_EQ(state.Tiles.size(), 1u);
  EXPECT_EQ(state.Tiles[0].Gold, 3);
  EXPECT_EQ(state.RoundNumber, 0);
}

TEST(JsonDeserializer, OnlyTheServersSpellingFillsRemovedIndexes) {
  auto right = JsonDeserializer::DeserializeData<RemovedOptionResponse>(
      Message(R"({"type":"removed_options_result","data":{"removed_indexs":[0,2]}})"));
  EXPECT_EQ(right.RemovedIndexes, (std::vector<std::int32_t>{0, 2}));
  // The usual English spelling is treated as an unknown member: no error, just an empty list.
  // Correcting the name in the record would therefore lose the indexes silently.
  auto wrong = JsonDeserializer::DeserializeData<RemovedOptionResponse>(
      Message(R"({"type":"removed_options_result","data":{"removed_indexes":[0,2]}})"));
  EXPECT_TRUE(wrong.RemovedIndexes.empty());
}

TEST(JsonDeserializer, PlainValuesAsData) {
  EXPECT_EQ(JsonDeserializer::DeserializeData<std::int32_t>(Message(R"({"type":"opened_tile","data":12})")), 12);
  EXPECT_EQ(JsonDeserializer::DeserializeData<std::string>(Message(R"({"type":"hint","data":"نیمه اول"})")),
            "نیمه اول");
}

TEST(JsonDeserializer, DataOfTheWrongKindFailsInTheConverter) {
  struct Case {
    const char* text;
    const char* path;  // where the converter says the fault is
  };
  // An empty path means the data value itself is wrong. In the third row the first tile is fine,
  // so the path points at index 1. The last number exceeds the signed 32-bit range.
  const Case cases[] = {
      {R"({"type":"opened_tile","data":{"id":3}})", ""},
      {R"({"type":"opened_tile","data":"3"})", ""},
      {R"({"type":"game_state","data":{"tiles":[{"id":0},{"gold":"x"}]}})", "tiles[1].gold"},
      {R"({"type":"game_state","data":[1,2]})", ""},
      {R"({"type":"answer_result","data":{"correct":"yes"}})", "correct"},
      {R"({"type":"opened_tile","data":3000000000})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      auto m = Message(c.text);
      // The message's own type picks the record to read. Types other than the two named are read
      // as GameState, so a case for another record needs its own branch.
      std::string type = JsonDeserializer::TypeText(m);
      if (type == "opened_tile")
        (void)JsonDeserializer::DeserializeData<std::int32_t>(m);
      else if (type == "answer_result")
        (void)JsonDeserializer::DeserializeData<AnswerResult>(m);
      else
        (void)JsonDeserializer::DeserializeData<GameState>(m);
      ADD_FAILURE() << "no error";
    } catch (const engine::json::JsonError& e) {
      EXPECT_EQ(e.Path(), c.path);
    }
  }
}

TEST(JsonDeserializer, TypeTextOfEveryKind) {
  EXPECT_EQ(JsonDeserializer::TypeText(Message(R"({"type":"hint"})")), "hint");
  EXPECT_EQ(JsonDeserializer::TypeText(Message(R"({"type":""})")), "");
  EXPECT_EQ(JsonDeserializer::TypeText(Message(R"({"type":null})")), "");
  EXPECT_EQ(JsonDeserializer::TypeText(Message(R"({})")), "");
  EXPECT_EQ(JsonDeserializer::TypeText(Message(R"({"type":true})")), "true");
  // An array has no members, and the answer is an empty text, as for a missing or null type,
  // instead of an exception.
  EXPECT_EQ(JsonDeserializer::TypeText(Message(R"([1])")), "");
}

}  // namespace
}  // namespace Tarkamon
