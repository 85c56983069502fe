// The whole state of a running match as the server sends it ("game_state", "game_started"), with its tiles and
// their questions. Tile i of Tiles has id i and is the i-th slot of the map named by MapID.
//
// Reading: absent strings are empty, absent numbers 0; absent or null lists are empty; Scores and Coins stay
// nullopt when absent or null, and so does a tile's Question.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/field.hpp"
#include "protocol/wire/protocol.hpp"

namespace Tarkamon {

struct Question {
  std::int64_t Id = 0;
  std::string Text;
  std::vector<std::string> Options;  // display order; an answer is sent back as the chosen text
  std::string Topic;                 // a Persian word; also the key of the topic icon
  std::int32_t DifficultyLevel = 0;

  static constexpr auto JsonFields() {
    using engine::json::F;
    namespace q = protocol::question;
    return std::tuple{F(q::kId, &Question::Id), F(q::kText, &Question::Text), F(q::kOptions, &Question::Options),
                      F(q::kTopic, &Question::Topic), F(q::kDifficultyLevel, &Question::DifficultyLevel)};
  }
};

// The wire record of one tile (the map's tile component is another type).
struct Tile {
  std::int32_t Id = 0;
  std::optional<Tarkamon::Question> Question;
  std::string PlayerId;  // empty when nobody owns the tile
  std::int32_t Gold = 0;

  static constexpr auto JsonFields() {
    using engine::json::F;
    namespace t = protocol::tile;
    return std::tuple{F(t::kId, &Tile::Id), F(t::kQuestion, &Tile::Question), F(t::kPlayerId, &Tile::PlayerId),
                      F(t::kGold, &Tile::Gold)};
  }
};

struct GameState {
  std::int32_t RoundNumber = 0;
  std::int32_t MaxTurnActions = 0;
  std::int32_t MaxTimePerTurn = 0;  // seconds
  std::int32_t TurnActionsLeft = 0;
  std::string CurrentTurn;              // user id
  std::int32_t RemainingRoundTime = 0;  // seconds
  std::int32_t RemainingGameTime = 0;   // seconds
  std::int32_t LastOpenedTileID = 0;
  std::vector<Tarkamon::Tile> Tiles;
  std::optional<std::map<std::string, std::int32_t>> Scores;  // per user id
  std::string MapID;                                          // "map_1", "map_2" or "map_3"
  std::optional<std::map<std::string, std::int32_t>> Coins;   // in-match gold per user id

  static constexpr auto JsonFields() {
    using engine::json::F;
    namespace s = protocol::state;
    return std::tuple{F(s::kRoundNumber, &GameState::RoundNumber),
                      F(s::kMaxTurnActions, &GameState::MaxTurnActions),
                      F(s::kMaxTimePerTurn, &GameState::MaxTimePerTurn),
                      F(s::kTurnActionsLeft, &GameState::TurnActionsLeft),
                      F(s::kCurrentTurn, &GameState::CurrentTurn),
                      F(s::kRemainingRoundTime, &GameState::RemainingRoundTime),
                      F(s::kRemainingGameTime, &GameState::RemainingGameTime),
                      F(s::kLastOpenedTileId, &GameState::LastOpenedTileID),
                      F(s::kTiles, &GameState::Tiles),
                      F(s::kScores, &GameState::Scores),
                      F(s::kMapId, &GameState::MapID),
                      F(s::kCoins, &GameState::Coins)};
  }
};

}  // namespace Tarkamon
