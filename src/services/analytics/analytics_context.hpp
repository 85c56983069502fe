// What the analytics vocabulary reads from the rest of the game: the signed-in player and the running match. The
// session store and the match dispatcher set these hooks when they start; a hook left unset reads as "no user" /
// "no game state", for which the vocabulary has its own values ("Unknown", 0, "Try_1", "Opponent").
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Tarkamon {

struct GameState;

struct AnalyticsContext {
  // The signed-in player's Account.UserId; empty without a user.
  std::function<std::string()> LocalUserId;
  // The signed-in player's Stats.GameCount; nullopt without a user.
  std::function<std::optional<int>()> GameCount;
  // The current match's state; nullptr when there is none. The pointer is read at once, never kept.
  std::function<const GameState*()> CurrentGameState;

  // The hooks of the current session (a part of it, engine::SessionParts).
  static AnalyticsContext& Current();
  // Unsets every hook in the current session (tests).
  static void Reset();

  // The hooks' values, with the "absent" defaults.
  static std::string UserId();
  static std::optional<int> UserGameCount();
  static const GameState* State();
};

}  // namespace Tarkamon
