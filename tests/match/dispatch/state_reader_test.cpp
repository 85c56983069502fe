#include "match/dispatch/state_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "match/dispatch/game_fixture.hpp"
#include "match/wire/json_deserializer.hpp"

namespace Tarkamon {
namespace {

// The ordinary way: the document model, then the record reader. nullopt when it fails.
std::optional<std::string> OrdinaryRead(const std::string& text) {
  try {
    auto message = engine::json::ParseJson(text);
    auto state = JsonDeserializer::DeserializeData<std::optional<GameState>>(message);
    if (!state) return std::nullopt;
    return engine::json::Dump(*state);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void ExpectSameAsOrdinary(const std::string& text, bool takenFast) {
  SCOPED_TRACE(text.substr(0, 160));
  auto fast = ReadStateMessage(text);
  EXPECT_EQ(fast.has_value(), takenFast);
  if (!fast) return;
  auto ordinary = OrdinaryRead(text);
  ASSERT_TRUE(ordinary.has_value()) << "read fast, refused the ordinary way";
  EXPECT_EQ(engine::json::Dump(fast->State), *ordinary);
}

TEST(StateReader, ReadsAFullStateExactlyAsTheOrdinaryWay) {
  using testing_game::Frame;
  using testing_game::StateJson;
  auto fast = ReadStateMessage(Frame("game_state", StateJson("me", 300, 20, "map_2")));
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(fast->Type, "game_state");
  ASSERT_EQ(fast->State.Tiles.size(), 2u);
  ASSERT_TRUE(fast->State.Tiles[0].Question.has_value());
  EXPECT_EQ(fast->State.Tiles[0].Question->Options.size(), 4u);
  EXPECT_EQ(fast->State.Coins->at("me"), 70);
  ExpectSameAsOrdinary(Frame("game_state", StateJson("me", 300, 20, "map_2")), true);
  ExpectSameAsOrdinary(Frame("game_started", StateJson("op")), true);
}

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
