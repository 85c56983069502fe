#include "scene/match/game_question_panel.hpp"

namespace Tarkamon::scene {

void Game_QuestionPanel::LoadQuestion(Tile* tile) { currentTile = tile; }

void Game_QuestionPanel::HandleRemoveOptionsClick(Tile*, const std::string&) {}

void Game_QuestionPanel::CloseWithDelay(float) {}

void Game_QuestionPanel::ClosePanel() {}

}  // namespace Tarkamon::scene
