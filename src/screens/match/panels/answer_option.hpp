// One option button of the question panel: its answer text (also the answer sent to the server), its index in the
// question and its look. A state is shown by swapping the button image's sprite ("Default", "Selected", "Correct",
// "Wrong"); "Correct" and "Wrong" also show a tick or a cross beside the text, so the verdict never rests on colour
// alone. Any other state name is stored and changes nothing visible.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Button;
class Text;
class Image;
}  // namespace engine

namespace Tarkamon::scene {

class AnswerOption : public engine::Component {
 public:
  enum class State { Default, Selected, Correct, Wrong };

  engine::Button* button = nullptr;    // found on the same node at first use when unset
  engine::Text* answerText = nullptr;  // found among the children at first use when unset
  engine::SpritePtr defaultColor;
  engine::SpritePtr correctColor;
  engine::SpritePtr wrongColor;
  engine::SpritePtr selectedColor;
  engine::Image* verdictIcon = nullptr;  // the tick or cross; hidden in the other states
  engine::SpritePtr correctIcon;
  engine::SpritePtr wrongIcon;
  std::string Answer;
  std::int32_t ID = 0;

  // Drops the button's click listeners, shows the answer, makes the button clickable and takes "Default".
  void InitializeAnswer(const std::string& answer, std::int32_t id);
  void SetState(State state);
  void SetState(std::string_view state);
  State CurrentState() const { return currentState; }
  const std::string& CurrentStateName() const { return currentStateName; }
  void SetInteractable(bool state);
  bool IsInteractable() const;

  static const char* StateName(State state);

 private:
  void FindParts();

  State currentState = State::Default;
  std::string currentStateName = "Default";
};

}  // namespace Tarkamon::scene
