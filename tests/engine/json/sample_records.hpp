// Records shaped like the match and backend records, to exercise every member kind of engine/json.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/field.hpp"
#include "engine/json/raw.hpp"

namespace sample {

using engine::json::F;

struct Question {
  long long Id = 0;
  std::string Text;
  std::vector<std::string> Options;
  std::string Topic;
  int DifficultyLevel = 0;
  bool operator==(const Question&) const = default;
  static constexpr auto JsonFields() {
    return std::tuple{F("id", &Question::Id), F("text", &Question::Text), F("options", &Question::Options),
                      F("topic", &Question::Topic), F("difficulty_level", &Question::DifficultyLevel)};
  }
};

struct Tile {
  int Id = 0;
  sample::Question Question;  // qualified: the member shares its type's name
  std::string PlayerId;
  int Gold = 0;
  bool operator==(const Tile&) const = default;
  static constexpr auto JsonFields() {
    return std::tuple{F("id", &Tile::Id), F("question", &Tile::Question), F("player_id", &Tile::PlayerId),
                      F("gold", &Tile::Gold)};
  }
};

struct GameState {
  int RoundNumber = 0;
  int MaxTurnActions = 0;
  std::string CurrentTurn;
  std::vector<Tile> Tiles;
  std::map<std::string, int> Scores;
  std::string MapID;
  std::optional<std::map<std::string, int>> Coins;
  bool operator==(const GameState&) const = default;
  static constexpr auto JsonFields() {
    return std::tuple{F("round_number", &GameState::RoundNumber),
                      F("max_turn_actions", &GameState::MaxTurnActions),
                      F("current_turn", &GameState::CurrentTurn),
                      F("tiles", &GameState::Tiles),
                      F("scores", &GameState::Scores),
                      F("map_id", &GameState::MapID),
                      F("coins", &GameState::Coins)};
  }
};

struct RemovedOptionResponse {
  std::vector<int> RemovedIndexes;
  static constexpr auto JsonFields() { return std::tuple{F("removed_indexs", &RemovedOptionResponse::RemovedIndexes)}; }
};

struct AnswerResult {
  bool Correct = false;
  std::string CorrectAnswer;
  static constexpr auto JsonFields() {
    return std::tuple{F("correct", &AnswerResult::Correct), F("correct_answer", &AnswerResult::CorrectAnswer)};
  }
};

struct GameMessage {
  std::string Type;
  engine::json::Raw Data;
  std::string ClientID;
  static constexpr auto JsonFields() {
    return std::tuple{F("type", &GameMessage::Type), F("data", &GameMessage::Data),
                      F("client_id", &GameMessage::ClientID)};
  }
};

// A "shared" record held by reference, and a record with every remaining member kind.
struct Collection {
  std::string Name;
  std::vector<std::string> Items;
  bool operator==(const Collection&) const = default;
  static constexpr auto JsonFields() {
    return std::tuple{F("name", &Collection::Name), F("items", &Collection::Items)};
  }
};

struct Account {
  std::string UserId;
  bool IsGuest = false;
  engine::json::DateTime CreatedAt{};
  std::optional<engine::json::DateTime> UpdatedAt;
  std::optional<std::string> Note;
  double Ratio = 0;
  float Scale = 0;
  long long Big = 0;
  int Level = 7;  // not zero, to show that an absent member keeps it
  std::shared_ptr<sample::Collection> Collection;
  static constexpr auto JsonFields() {
    return std::tuple{
        F("user_id", &Account::UserId),       F("is_guest", &Account::IsGuest), F("created_at", &Account::CreatedAt),
        F("updated_at", &Account::UpdatedAt), F("note", &Account::Note),        F("ratio", &Account::Ratio),
        F("scale", &Account::Scale),          F("big", &Account::Big),          F("level", &Account::Level),
        F("collection", &Account::Collection)};
  }
};

}  // namespace sample
