// The busy indicator shown over the other sign-in views while a call runs: its icon swings from -120° to +1°
// (4 s, in-elastic) and back (4 s, out-elastic); every tween on the icon stops when the view closes.
#pragma once

#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon {

class View_Wait : public UiView {
 public:
  static constexpr float kStartAngle = -120;
  static constexpr float kEndAngle = 1;
  static constexpr float kSwingSeconds = 4;

  engine::Node* loadingIcon = nullptr;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Tarkamon
