#include "game/session/match_hooks.hpp"

namespace Tarkamon {

MatchHooks& MatchHooks::Current() {
  static MatchHooks hooks;
  return hooks;
}

void MatchHooks::Reset() { Current() = MatchHooks{}; }

bool MatchHooks::GameEnded() {
  auto& f = Current().IsGameEnded;
  return f && f();
}

void MatchHooks::HandStateToPlayersBar(const GameState& state) {
  if (auto& f = Current().HandleGameStateUpdated) f(state);
}

}  // namespace Tarkamon
