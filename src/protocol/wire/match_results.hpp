// Payloads of the server's verdicts and results during and at the end of a match: "answer_result",
// "removed_options_result", "earn_gold", "winner_reward"/"loser_reward" and "game_ended".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/field.hpp"

namespace Tarkamon {

struct AnswerResult {
  bool Correct = false;
  std::string CorrectAnswer;  // the text of the correct option

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("correct", &AnswerResult::Correct), F("correct_answer", &AnswerResult::CorrectAnswer)};
  }
};

struct RemovedOptionResponse {
  std::vector<std::int32_t> RemovedIndexes;  // 0-based positions in Question::Options

  static constexpr auto JsonFields() {
    using engine::json::F;
    // The server spells it this way.
    return std::tuple{F("removed_indexs", &RemovedOptionResponse::RemovedIndexes)};
  }
};

struct GameEarndGold {
  std::int32_t TileID = 0;
  std::string UserID;
  std::int32_t Value = 0;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("tile_id", &GameEarndGold::TileID), F("user_id", &GameEarndGold::UserID),
                      F("value", &GameEarndGold::Value)};
  }
};

// Two or more winners mean a draw.
struct GameEndModel {
  std::vector<std::string> Winners;
  std::vector<std::string> Losers;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("winners", &GameEndModel::Winners), F("losers", &GameEndModel::Losers)};
  }
};

bool IsDraw(const GameEndModel& model);

struct EndGameReward {
  std::string RewardRarity;  // a rarity word; empty when no item was won
  std::int32_t Score = 0;
  std::int32_t Xp = 0;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("reward_rarity", &EndGameReward::RewardRarity), F("score", &EndGameReward::Score),
                      F("xp", &EndGameReward::Xp)};
  }
};

}  // namespace Tarkamon
