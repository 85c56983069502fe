// GET "/leaderboard" (header "token"): stores the result in the session store, then caches it under
// "leaderboard" (2 minutes unless cacheDuration is given).
#pragma once

#include <chrono>
#include <optional>

#include "engine/async/task.hpp"
#include "protocol/records/leaderboard_records.hpp"

namespace Tarkamon {

class LeaderboardAPI {
 public:
  static constexpr std::chrono::minutes kDefaultCacheDuration{2};

  static engine::Task<Leaderboard> GetTopPlayers(
      std::optional<std::chrono::system_clock::duration> cacheDuration = std::nullopt);
};

}  // namespace Tarkamon
