// The leaderboard of GET "/leaderboard": the top of the ranking and the signed-in player's own row. Both values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/field.hpp"

namespace Tarkamon {

struct Entry {
  std::string UserId;
  std::string DisplayName;
  std::string PictureUrl;
  std::int32_t Score = 0;
  std::int32_t Rank = 0;  // 1 for the top row

  friend bool operator==(const Entry&, const Entry&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("user_id", &Entry::UserId), F("display_name", &Entry::DisplayName),
                      F("picture_url", &Entry::PictureUrl), F("score", &Entry::Score), F("rank", &Entry::Rank)};
  }
};

struct Leaderboard {
  std::vector<Entry> Global;  // in the backend's order
  Entry Player;

  friend bool operator==(const Leaderboard&, const Leaderboard&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("global", &Leaderboard::Global), F("player", &Leaderboard::Player)};
  }
};

}  // namespace Tarkamon
