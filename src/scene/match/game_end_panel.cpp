#include "scene/match/game_end_panel.hpp"

namespace Tarkamon::scene {

void Game_EndPanel::Play(const std::string&, const std::optional<EndGameReward>&) {}

}  // namespace Tarkamon::scene
