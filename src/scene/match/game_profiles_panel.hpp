// The players bar: both sides' names, scores, gold, flags, the round, the clocks and the actions left; it refreshes
// the map on every state (a view of the view stack).
#pragma once

#include <cstdint>
#include <string>

#include "match/wire/game_state.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon::scene {

class Game_ProfilesPanel : public UiView {
 public:
  void HandleGameStateUpdated(const GameState& state);
  void HandleTimerTick(float remainingGameTime, float remainingRoundTime);
  void OnTurnChanged(const std::string& userId);
  void UpdateGoldText(std::int32_t number);
};

}  // namespace Tarkamon::scene
