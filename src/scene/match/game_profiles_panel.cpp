#include "scene/match/game_profiles_panel.hpp"

#include "scene/match/game_manager.hpp"
#include "scene/match/tile_manager.hpp"

namespace Tarkamon::scene {

void Game_ProfilesPanel::HandleGameStateUpdated(const GameState&) {
  // The map follows every state.
  if (auto* manager = GameManager::Instance())
    if (auto* tiles = manager->GetTileManager()) tiles->SetTileData();
}

void Game_ProfilesPanel::HandleTimerTick(float, float) {}

void Game_ProfilesPanel::OnTurnChanged(const std::string&) {}

void Game_ProfilesPanel::UpdateGoldText(std::int32_t) {}

}  // namespace Tarkamon::scene
