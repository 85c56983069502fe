// The inventory calls (header "token"). GetInventory stores the result in the session store's User, then caches it
// under "inventory" (2 minutes unless cacheDuration is given).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/async/task.hpp"
#include "protocol/records/player_records.hpp"

namespace Tarkamon {

class InventoryAPI {
 public:
  static constexpr std::chrono::minutes kDefaultCacheDuration{2};

  // GET "/inventory".
  static engine::Task<InventoryMap> GetInventory(
      std::optional<std::chrono::system_clock::duration> cacheDuration = std::nullopt);
  // POST "/inventory/select"; DeselectedPublicId nullopt is sent as null.
  static engine::Task<bool> SelectInventoryItem(std::string SelectedPublicId, std::string category,
                                                std::optional<std::string> DeselectedPublicId);
  // POST "/inventory/reset" with the body null.
  static engine::Task<bool> Reset();
};

}  // namespace Tarkamon
