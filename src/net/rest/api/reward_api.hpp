// GET "/reward" (header "token"): the pending rewards; the caller stores them with TarkamonClient::SetRewards.
#pragma once

#include "engine/async/task.hpp"
#include "protocol/records/reward_records.hpp"

namespace Tarkamon {

class RewardAPI {
 public:
  static engine::Task<RewardList> GetRewards();
};

}  // namespace Tarkamon
