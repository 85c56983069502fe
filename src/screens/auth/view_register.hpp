// The first sign-in view: sign in with a phone number, play as a guest, or open the help page.
#pragma once

#include <memory>

#include "engine/async/task.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
}

namespace Tarkamon {

class View_Register : public UiView {
 public:
  engine::Button* registerButton = nullptr;
  engine::Button* guestButton = nullptr;
  engine::Button* callSupportButton = nullptr;

  void Initialize() override;
  // Registers this device as a guest, stores the token, and goes on to the start-up sequence (also after a
  // failure, whose missing token the sequence then reports).
  engine::Task<void> RegisterGuest();

 protected:
  void OnDestroy() override { *alive = false; }

 private:
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool registering = false;
};

}  // namespace Tarkamon
