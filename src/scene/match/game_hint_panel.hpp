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

  void ShowHint(const std::string& hint);

 protected:
  void Start() override;
};

}  // namespace Tarkamon::scene
