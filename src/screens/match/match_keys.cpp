/*
 * Turns keys into presses of the match's on-screen buttons, so a button that cannot be pressed
 * refuses its key too. Each frame Escape is handled first, then the typed text goes one character
 * at a time to HandleCharacter, which acts only while a question is open. Start switches text
 * input on so that typed characters arrive.
 */
#include "screens/match/match_keys.hpp"

#include <string>

#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/unicode/utf8.hpp"
#include "screens/match/panels/answer_option.hpp"
#include "screens/match/panels/game_emoji_panel.hpp"
#include "screens/match/panels/game_hint_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

Game_QuestionPanel* OpenQuestion() {
  auto* controller = UiController::Instance();
  auto* panel = controller ? controller->GetPanel<Game_QuestionPanel>() : nullptr;
  return panel && panel->IsOpen() ? panel : nullptr;
}

bool Press(engine::Button* button) {
  if (!button || !button->IsInteractable()) return false;
  button->Press();
  return true;
}

// The option number of a typed digit 1..4 (Latin or Persian), or -1.
int OptionOf(std::string_view c) {
  // The result counts from zero: "3" gives 2. Persian digits take two bytes in UTF-8, so they are
  // compared as whole strings below.
  if (c.size() == 1 && c[0] >= '1' && c[0] <= '9') return c[0] - '1';
  static const char* persian[] = {"۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  for (int i = 0; i < 9; ++i)
    if (c == persian[i]) return i;
  return -1;
}

}  // namespace

void MatchKeys::Start() { engine::Input::StartTextInput(); }

void MatchKeys::Update() {
  if (engine::Input::GetKeyDown(engine::Key::Escape)) HandleEscape();
  const std::string typed(engine::Input::InputString());
  // One character at a time.
  for (const engine::utf8::Sequence& c : engine::utf8::CodePoints(typed))
    HandleCharacter(std::string_view(typed).substr(c.Offset, c.Length));
}

bool MatchKeys::HandleCharacter(std::string_view c) {
  Game_QuestionPanel* panel = OpenQuestion();
  if (!panel) return false;
  if (const int option = OptionOf(c); option >= 0) {
    // Digits up to 9 are recognised, so the list's size is the real limit: with four options, "5"
    // gives 4 and is refused.
    if (option >= static_cast<int>(panel->answerOptions.size())) return false;
    AnswerOption* answer = panel->answerOptions[static_cast<size_t>(option)];
    // An option hidden from the screen cannot be chosen by its digit.
    return answer->GetNode()->ActiveInHierarchy() && Press(answer->button);
  }
  if (c == "h" || c == "H") return Press(panel->hintButton);
  if (c == "r" || c == "R") return Press(panel->removeOptionsButton);
  return false;
}

bool MatchKeys::HandleEscape() {
  auto* controller = UiController::Instance();
  if (!controller) return false;
  // One press of Escape deals with one layer: the hint panel, then the emoji panel, then the
  // question. An open upper panel ends the search even if its button refuses the press, so the
  // question below is not closed by accident.
  if (auto* hint = controller->GetPanel<Game_HintPanel>(); hint && hint->GetNode()->ActiveInHierarchy())
    return Press(hint->returnButton);
  if (auto* emoji = controller->GetPanel<Game_EmojiPanel>(); emoji && emoji->GetNode()->ActiveInHierarchy())
    return Press(emoji->closeStickerPanelButton);
  Game_QuestionPanel* panel = OpenQuestion();
  if (!panel) return false;
  // The return button serves only while no answer has been given; once one is pending or resolved,
  // leaving goes through the exit button.
  if (!panel->questionResolved && !panel->answerPending) return Press(panel->returnButton);
  if (Press(panel->exitButton)) return true;
  // Waiting for the verdict the close button is not on screen yet; it would do just this.
  panel->ClosePanel();
  return true;
}

}  // namespace Tarkamon::scene
