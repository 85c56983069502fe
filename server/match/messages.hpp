// The texts the server writes on the socket: {"type": ..., "data": ...}. The server is no client, so it writes no
// "client_id". Refusals and other types whose data the client does not read carry "data": null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/wire/game_state.hpp"
#include "match/wire/match_results.hpp"
#include "match/wire/matched_player.hpp"
#include "server/match/outbox.hpp"

namespace tarkamon::server::match::messages {

Frame Empty(std::string_view type);                         // "data": null
Frame Text(std::string_view type, std::string_view value);  // "data": a JSON string
Frame Number(std::string_view type, std::int64_t value);
Frame State(std::string_view type, const Tarkamon::GameState& state);  // "game_state" or "game_started"
Frame Matched(const Tarkamon::MatchedPlayer& opponent);
Frame TurnChanged(std::string_view userId);
Frame Answer(const Tarkamon::AnswerResult& result);
Frame Removed(const std::vector<std::int32_t>& indexes);
Frame Gold(const Tarkamon::GameEarndGold& gold);
Frame Reward(std::string_view type, const Tarkamon::EndGameReward& reward);
Frame Ended(const Tarkamon::GameEndModel& end);
Frame Sticker(std::string_view stickerId);

// What "ping" is answered with, exactly.
inline constexpr std::string_view kPong = R"({"type":"pong"})";

}  // namespace tarkamon::server::match::messages
