#include "scene/match/game_hint_panel.hpp"

namespace Tarkamon::scene {

void Game_HintPanel::ShowHint(const std::string&) {}

}  // namespace Tarkamon::scene
