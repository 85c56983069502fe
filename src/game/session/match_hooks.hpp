// How the match code reaches collaborators that live in other parts of the game (the match controller, the players
// bar) without depending on them. Each hook is set by the collaborator's single instance while it exists (in its
// creation hook, and cleared when it is destroyed); an unset hook is skipped, as a call to an absent instance would
// be. Sound, vibration and floating texts go through the feedback service instead.
#pragma once

#include <functional>

namespace Tarkamon {

struct GameState;

struct MatchHooks {
  // GameManager.isGameend: the match controller saw the match end.
  std::function<bool()> IsGameEnded;
  // The players bar's HandleGameStateUpdated(state), called directly after every state update.
  std::function<void(const GameState& state)> HandleGameStateUpdated;

  static MatchHooks& Current();
  // Unsets every hook (tests).
  static void Reset();

  // The calls as the match code makes them: nothing happens while the hook is unset.
  static bool GameEnded();
  static void HandStateToPlayersBar(const GameState& state);
};

}  // namespace Tarkamon
