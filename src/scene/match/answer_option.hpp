// One option button of the question panel: its answer text, its index and its look (default, selected, correct,
// wrong).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"

namespace Tarkamon::scene {

class AnswerOption : public engine::Component {
 public:
  enum class State { Default, Selected, Correct, Wrong };

  std::string Answer;
  std::int32_t ID = 0;

  void InitializeAnswer(const std::string& answer, std::int32_t id);
  void SetState(State state);
  State CurrentState() const { return currentState; }
  void SetInteractable(bool state);

 private:
  State currentState = State::Default;
};

}  // namespace Tarkamon::scene
