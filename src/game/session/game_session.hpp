// The current opponent, kept across the scene change into the match (a persistent single instance).
//
// SetMatchedPlayer(player) loads the opponent's flag, flag base and castle (the product ids under "flag",
// "flag_base" and "castle" of player.Appearance) at once through the content catalogue, waits for all three, stores
// them in the player (a load that found nothing stores none), then makes the player the current one and logs
// "GameSession stored matched player: <name>". A missing Appearance key fails the task before anything is stored.
// ResetSession forgets the opponent. Main loop only.
#pragma once

#include <memory>

#include "engine/async/task.hpp"
#include "engine/core/single_instance.hpp"
#include "protocol/wire/matched_player.hpp"

namespace Tarkamon {

class GameSession : public engine::PersistentSingleton<GameSession> {
 public:
  // nullptr until a player is stored.
  const Tarkamon::MatchedPlayer* MatchedPlayer() const { return matchedPlayer.get(); }

  engine::Task<void> SetMatchedPlayer(Tarkamon::MatchedPlayer player);
  void ResetSession();

 private:
  std::shared_ptr<const Tarkamon::MatchedPlayer> matchedPlayer;
};

}  // namespace Tarkamon
