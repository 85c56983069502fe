// The "skip" button of the walkthrough: it asks once for confirmation, then ends the walkthrough the way its last
// step does (flag stored, guest registered, "Loading"). While the question is open the walkthrough's presses are
// held back.
#pragma once

#include "engine/core/component.hpp"

namespace engine {
class Node;
class Button;
}  // namespace engine

namespace Tarkamon {
class TuturialManager;
}

namespace Tarkamon::tutorial {

class SkipControl : public engine::Component {
 public:
  TuturialManager* manager = nullptr;
  engine::Button* skipButton = nullptr;
  engine::Node* confirm = nullptr;  // the pop-up
  engine::Button* confirmButton = nullptr;
  engine::Button* cancelButton = nullptr;
  engine::Button* closeButton = nullptr;

  void Ask();
  void Confirm();
  void Cancel();

 protected:
  void Start() override;
};

// Builds the button and its pop-up under canvas and wires them to manager.
SkipControl* BuildSkipControl(engine::Node* canvas, TuturialManager* manager);

}  // namespace Tarkamon::tutorial
