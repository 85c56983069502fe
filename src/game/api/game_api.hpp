// The active-game check of a starting client: GET "/game/active" with header "token"; the whole "data" is the
// answer. Failures of the request layer reach the caller unchanged.
#pragma once

#include "engine/async/task.hpp"
#include "protocol/wire/matched_player.hpp"

namespace Tarkamon {

class GameAPI {
 public:
  static engine::Task<IsActiveGameResponse> IsActiveGame();
};

}  // namespace Tarkamon
