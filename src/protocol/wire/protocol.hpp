// The names of the match protocol on the socket, shared by the client and the backend: the envelope's members, every
// message type in both directions, and the members of GameState and its tile and question records. Peers and stored
// texts rely on these exact bytes; never change one.
//
// Each name is a character array, so it serves as a C string (record fields), a std::string_view, and a template
// argument for texts built at compile time (protocol/wire/wire_text.hpp). The k...Fields and k...Types lists hold every
// name of their group once, members in the order they are written.
#pragma once

#include <string_view>

namespace Tarkamon::protocol {

// --- The envelope: {"type": ..., "data": ..., "client_id": ...} ----------------------------------------------------

inline constexpr char kType[] = "type";
inline constexpr char kData[] = "data";
inline constexpr char kClientId[] = "client_id";

inline constexpr std::string_view kEnvelopeFields[] = {kType, kData, kClientId};

// --- Server to client --------------------------------------------------------------------------------------------

inline constexpr char kGameState[] = "game_state";      // data: GameState
inline constexpr char kGameStarted[] = "game_started";  // data: GameState
inline constexpr char kTurnChanged[] = "turn_changed";  // data: {"current_turn": user id}, named as GameState names it
inline constexpr char kOpenedTile[] = "opened_tile";    // data: a tile id
inline constexpr char kAnswerResult[] = "answer_result";
inline constexpr char kRemovedOptionsResult[] = "removed_options_result";
inline constexpr char kHint[] = "hint";  // data: the hint text
inline constexpr char kEarnGold[] = "earn_gold";
inline constexpr char kWinnerReward[] = "winner_reward";
inline constexpr char kLoserReward[] = "loser_reward";
inline constexpr char kGameEnded[] = "game_ended";
inline constexpr char kStickerSent[] = "sticker_sent";  // data: {"id": sticker id}
inline constexpr char kNotEnoughCoin[] = "not_enough_coin";
inline constexpr char kInvalidOptionRemove[] = "invalid_option_remove";
inline constexpr char kNotYourTurn[] = "not_your_turn";
inline constexpr char kNoActionsLeft[] = "no_actions_left";
inline constexpr char kActionRateLimited[] = "action_rate_limited";
inline constexpr char kMatchedPlayer[] = "matched_player";  // data: MatchedPlayer
inline constexpr char kStatus[] = "status";                 // data: a matchmaking status text
inline constexpr char kPong[] = "pong";                     // the answer to "ping"; no data

inline constexpr std::string_view kServerMessageTypes[] = {
    kGameState,         kGameStarted,          kTurnChanged, kOpenedTile,
    kAnswerResult,      kRemovedOptionsResult, kHint,        kEarnGold,
    kWinnerReward,      kLoserReward,          kGameEnded,   kStickerSent,
    kNotEnoughCoin,     kInvalidOptionRemove,  kNotYourTurn, kNoActionsLeft,
    kActionRateLimited, kMatchedPlayer,        kStatus,      kPong,
};

// --- Client to server --------------------------------------------------------------------------------------------

inline constexpr char kPing[] = "ping";  // data: "", client_id: the session token
inline constexpr char kFindMatch[] = "find_match";
inline constexpr char kCancelSearch[] = "cancel_search";
inline constexpr char kReady[] = "ready";
inline constexpr char kSyncState[] = "sync_state";
inline constexpr char kOpenQuestion[] = "open_question";      // data: {"id": tile id}
inline constexpr char kAnswerQuestion[] = "answer_question";  // data: {"id": tile id, "selected_option": text}
inline constexpr char kSkipQuestion[] = "skip_question";      // data: as answer_question, the option empty
inline constexpr char kShowHint[] = "show_hint";              // data: {"id": tile id}
inline constexpr char kRemoveOption[] = "remove_option";      // data: {"id": tile id}
inline constexpr char kSticker[] = "sticker";                 // data: {"id": sticker id}

inline constexpr std::string_view kClientMessageTypes[] = {
    kPing,           kFindMatch,    kCancelSearch, kReady,        kSyncState, kOpenQuestion,
    kAnswerQuestion, kSkipQuestion, kShowHint,     kRemoveOption, kSticker,
};

// --- GameState, the data of "game_state" and "game_started" ------------------------------------------------------

namespace state {
inline constexpr char kRoundNumber[] = "round_number";
inline constexpr char kMaxTurnActions[] = "max_turn_actions";
inline constexpr char kMaxTimePerTurn[] = "max_time_per_turn";
inline constexpr char kTurnActionsLeft[] = "turn_actions_left";
inline constexpr char kCurrentTurn[] = "current_turn";
inline constexpr char kRemainingRoundTime[] = "remaining_round_time";
inline constexpr char kRemainingGameTime[] = "remaining_game_time";
inline constexpr char kLastOpenedTileId[] = "last_opened_tile_id";
inline constexpr char kTiles[] = "tiles";
inline constexpr char kScores[] = "scores";
inline constexpr char kMapId[] = "map_id";
inline constexpr char kCoins[] = "coins";

inline constexpr std::string_view kFields[] = {
    kRoundNumber,       kMaxTurnActions,   kMaxTimePerTurn, kTurnActionsLeft, kCurrentTurn, kRemainingRoundTime,
    kRemainingGameTime, kLastOpenedTileId, kTiles,          kScores,          kMapId,       kCoins,
};
}  // namespace state

// One element of "tiles".
namespace tile {
inline constexpr char kId[] = "id";
inline constexpr char kQuestion[] = "question";
inline constexpr char kPlayerId[] = "player_id";
inline constexpr char kGold[] = "gold";

inline constexpr std::string_view kFields[] = {kId, kQuestion, kPlayerId, kGold};
}  // namespace tile

// A tile's "question".
namespace question {
inline constexpr char kId[] = "id";
inline constexpr char kText[] = "text";
inline constexpr char kOptions[] = "options";
inline constexpr char kTopic[] = "topic";
inline constexpr char kDifficultyLevel[] = "difficulty_level";

inline constexpr std::string_view kFields[] = {kId, kText, kOptions, kTopic, kDifficultyLevel};
}  // namespace question

}  // namespace Tarkamon::protocol
