#include "scene/match/answer_option.hpp"

namespace Tarkamon::scene {

void AnswerOption::InitializeAnswer(const std::string& answer, std::int32_t id) {
  Answer = answer;
  ID = id;
}

void AnswerOption::SetState(State state) { currentState = state; }

void AnswerOption::SetInteractable(bool) {}

}  // namespace Tarkamon::scene
