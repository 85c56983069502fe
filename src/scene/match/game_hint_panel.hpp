// The small pop-up that shows a question's hint (a view).
#pragma once

#include <string>

#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon::scene {

class Game_HintPanel : public UiView {
 public:
  void ShowHint(const std::string& hint);
};

}  // namespace Tarkamon::scene
