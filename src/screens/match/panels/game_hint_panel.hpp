// The small pop-up that shows a question's hint (a view). Its return button only closes it.
#pragma once

#include <string>

#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Tarkamon::scene {

class Game_HintPanel : public UiView {
 public:
  engine::Button* returnButton = nullptr;
  engine::Text* hintText = nullptr;

  // Wires the return button (when the view stack sets the panel up, so it works from the first frame it shows).
  void Initialize() override;
  void ShowHint(const std::string& hint);
};

}  // namespace Tarkamon::scene
