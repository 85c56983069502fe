// The fast way in for the biggest and most frequent messages, "game_state" and "game_started": their text is read
// straight into a GameState through the JSON library's event (SAX) interface, without building the document model
// first, which takes most of the time of the ordinary way.
//
// It only takes texts whose reading is plain: the expected kind for every declared member, no nulls, no floats,
// integers in range, "type" and "data" once each, nesting within engine::json::kMaxDepth. For anything else it
// gives up, and the caller reads the message the ordinary way (engine::json::ParseJson and JsonDeserializer), which
// then yields the same state or the proper error. Whatever it does accept, it reads exactly as the ordinary way
// would (a member named twice keeps its last value; unknown members are skipped).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/wire/game_state.hpp"

namespace Tarkamon {

struct StateMessage {
  std::string Type;  // "game_state" or "game_started"
  GameState State;
};

std::optional<StateMessage> ReadStateMessage(std::string_view json);

}  // namespace Tarkamon
