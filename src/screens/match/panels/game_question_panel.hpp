// The pop-up in which the local player answers the question of the tile they attack: the question, its topic, its
// difficulty with the points it wins or loses, one button per option, and four more actions — the hint, the removal
// of wrong options, the retreat ("skip") and the report. Every choice goes to the server through GameServerAction;
// the verdict arrives from the dispatcher: the correct option takes "Correct", a wrong choice "Wrong", and the panel
// closes itself three seconds later (the players bar asks the same on every state update and turn change). Only the
// local player's verdict on the answer the panel sent paints it: the server settles the answer of the player whose
// turn it is, so a verdict that comes while the held state names the opponent is the opponent's and changes nothing.
//
// The option components are also borrowed by the bot driver, which fills them with the bot's question without
// opening the panel and asks for removals in the bot's name. The verdict, removal and hint handlers therefore also
// run while the panel is hidden, once any tile has been loaded.
//
// Bad input is logged (one line each) and ignored: a verdict of the local player's, removal or hint while no tile was
// ever loaded, a removal index outside the options, a question with fewer options than buttons (the spare buttons
// are hidden), a tapped option that is no longer one of the tile's question (nothing is sent).
// The charges shown (10 for a hint, 20 for a removal) are display-only: the next state sets the real balance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/node.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Tarkamon::scene {

class Tile;
class AnswerOption;

class Game_QuestionPanel : public UiView {
 public:
  engine::Text* questionText = nullptr;
  engine::Text* topicText = nullptr;
  engine::Node* difficultyPanel = nullptr;  // child i shown for difficulty i + 1
  engine::Node* beforeAnswerPanel = nullptr;
  engine::Node* afterAnswerPanel = nullptr;
  engine::Node* optionLoadingPanel = nullptr;
  engine::Node* questionTextPanel = nullptr;
  engine::Image* closePanelLoading = nullptr;  // may be absent
  engine::Button* returnButton = nullptr;
  engine::Button* hintButton = nullptr;
  engine::Button* removeOptionsButton = nullptr;
  engine::Button* exitButton = nullptr;
  engine::Button* reportButton = nullptr;
  engine::Text* losePointText = nullptr;
  engine::Text* winPointText = nullptr;
  std::vector<AnswerOption*> answerOptions;
  Tile* currentTile = nullptr;
  Tarkamon::Question currentQuestiont;
  AnswerOption* selectedOption = nullptr;
  std::string currentHint;
  bool answerPending = false;
  bool questionResolved = false;
  bool hintPending = false;
  bool reduceOptionsPending = false;
  // The bot driver has filled the option components with its own question (the panel stays closed); removals
  // for it are applied even before the local player has opened any question.
  bool optionsHeldByBot = false;

  void Initialize() override;

  void LoadQuestion(Tile* tile);
  void HandleRemoveOptionsClick(Tile* tile, const std::string& userid);
  void CloseWithDelay(float delay);
  void ClosePanel();
  std::vector<AnswerOption*>& GetAnswerOption() { return answerOptions; }

  void HandleHintClick();
  void SkipQuestion();
  void OnOptionClicked(const std::string& answer, std::int32_t optionIndex);
  void Report();
  void OnAnswerReceived(const AnswerResult& answerResult);
  void OnOptionRemoved(const std::vector<std::int32_t>& removedOptionsIndexes);
  void OnShowHint(const std::string& hint);
  void UpdateDifficultyDisplay(std::int32_t difficulty);
  void SetupAnswerButtons(const Tarkamon::Question& question);

  // Subscribes to the dispatcher's verdict, removal and hint events once it exists (called again by the scene
  // after every manager has awoken).
  void EnsureSubscribed();
  bool IsClosing() const { return closeRoutine.Running(); }
  bool IsOpen() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task<void> TestTween();
  engine::Task<void> CloseRoutine(float delay);
  void OnRemovedResponse(const RemovedOptionResponse& response);

  engine::RoutineHandle closeRoutine;
  engine::RoutineHandle popIn;
  bool subscribed = false;
  engine::ScopedConnection answerReceived, optionRemoved, hintShown;
};

}  // namespace Tarkamon::scene
