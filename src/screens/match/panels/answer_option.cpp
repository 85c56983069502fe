/*
 * Keeps one answer button's text, look and clickability in step with its state. InitializeAnswer
 * readies it for a question, after which SetState swaps the sprites; the text overload hands known
 * names to the enum one.
 */
#include "screens/match/panels/answer_option.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::scene {

const char* AnswerOption::StateName(State state) {
  switch (state) {
    case State::Default:
      return "Default";
    case State::Selected:
      return "Selected";
    case State::Correct:
      return "Correct";
    case State::Wrong:
      return "Wrong";
  }
  // Reached only by a value outside the enum.
  return "Default";
}

// Fills only pointers that are still null, so parts set from outside are kept and repeated calls
// cost little.
void AnswerOption::FindParts() {
  if (!button) button = GetComponent<engine::Button>();
  if (!answerText) answerText = GetNode()->GetComponentInChildren<engine::Text>(true);
}

// Click listeners must be added after this call, since it removes those already there.
void AnswerOption::InitializeAnswer(const std::string& answer, std::int32_t id) {
  FindParts();
  Answer = answer;
  ID = id;
  if (answerText) theme::SetLabel(answerText, answer);
  if (button) {
    button->onClick.RemoveAllListeners();
    button->interactable = true;
  }
  SetState(State::Default);
}

void AnswerOption::SetState(State state) {
  currentState = state;
  currentStateName = StateName(state);
  FindParts();
  engine::SpritePtr sprite;
  switch (state) {
    case State::Default:
      sprite = defaultColor;
      break;
    case State::Selected:
      sprite = selectedColor;
      break;
    case State::Correct:
      sprite = correctColor;
      break;
    case State::Wrong:
      sprite = wrongColor;
      break;
  }
  // With no sprite set for the state, the button keeps its last picture.
  if (auto* image = GetComponent<engine::Image>(); image && sprite) image->sprite = sprite;
  if (verdictIcon) {
    const bool shown = state == State::Correct || state == State::Wrong;
    verdictIcon->GetNode()->SetActive(shown);
    if (shown) verdictIcon->sprite = state == State::Correct ? correctIcon : wrongIcon;
  }
}

void AnswerOption::SetState(std::string_view state) {
  for (State s : {State::Default, State::Selected, State::Correct, State::Wrong})
    if (state == StateName(s)) return SetState(s);
  // An unknown name leaves currentState alone: after Correct, CurrentState() still gives Correct
  // while CurrentStateName() gives the new name.
  currentStateName = std::string(state);
}

void AnswerOption::SetInteractable(bool state) {
  FindParts();
  if (button) button->interactable = state;
}

// Being const, it does not search for the button, so it gives false until the button is set or
// found.
bool AnswerOption::IsInteractable() const { return button && button->interactable; }

}  // namespace Tarkamon::scene
