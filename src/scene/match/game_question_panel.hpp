// The question of an attacked tile, its options, the hint and the option removal (a view of the view stack).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon::scene {

class Tile;
class AnswerOption;

class Game_QuestionPanel : public UiView {
 public:
  std::vector<AnswerOption*> answerOptions;
  Tile* currentTile = nullptr;

  void LoadQuestion(Tile* tile);
  void HandleRemoveOptionsClick(Tile* tile, const std::string& userid);
  void CloseWithDelay(float delay);
  void ClosePanel();
  std::vector<AnswerOption*>& GetAnswerOption() { return answerOptions; }
};

}  // namespace Tarkamon::scene
