// The menu's top bar and home-screen buttons: currencies, level bar, name, score, and the buttons that open the
// pop-up views. Other menu pages refresh it after a purchase or a reward through UpdateProfile.
#pragma once

#include <string>

#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon {

class View_Main : public UiView {
 public:
  // Shows coin, ruby, the level and xp bar of xp, the name and the score (see the top-bar rules).
  void UpdateProfile(int coin, int ruby, int xp, const std::string& name, int score);
};

}  // namespace Tarkamon
