// The face-to-face introduction of a fresh match; it ends by telling the server the client is ready and opening the
// players bar (a view of the view stack).
#pragma once

#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon::scene {

class Game_IntroPanel : public UiView {
 public:
  void Intro();
  void Ready();
};

}  // namespace Tarkamon::scene
