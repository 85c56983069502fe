// The texts the server writes on the socket: {"type": ..., "data": ...}. The server is no client, so it writes no
// "client_id". Refusals and other types whose data the client does not read carry "data": null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"
#include "protocol/wire/matched_player.hpp"
#include "protocol/wire/protocol.hpp"
#include "protocol/wire/wire_text.hpp"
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

// What "ping" is answered with, exactly: {"type":"pong"}.
inline constexpr auto kPongText = Tarkamon::wire_text::Text("{") +
                                  Tarkamon::wire_text::Member(Tarkamon::protocol::kType, Tarkamon::protocol::kPong) +
                                  "}";
inline constexpr std::string_view kPong = kPongText.View();

// How every "game_state" frame begins, from either writer ("type" is written first): {"type":"game_state"
inline constexpr auto kGameStatePrefixText =
    Tarkamon::wire_text::Text("{") +
    Tarkamon::wire_text::Member(Tarkamon::protocol::kType, Tarkamon::protocol::kGameState);
inline constexpr std::string_view kGameStatePrefix = kGameStatePrefixText.View();

}  // namespace tarkamon::server::match::messages
