// The match search pop-up that the play button opens: a seconds counter (1 … 59, then the search is given up), the
// "find_match" request sent after a 3 s pause, a cancel button that withdraws it, and the player's castle. A match
// found is not handled here: the scene's matchmaker loads the match scene, which replaces the menu.
#pragma once

#include "engine/async/routine.hpp"
#include "engine/async/task.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Tarkamon {

class Menu_SearchingPanel : public UiView {
 public:
  static constexpr int kGiveUpCount = 60;
  static constexpr double kRequestDelay = 3;

  engine::Button* disconnectButton = nullptr;
  engine::Text* TimerText = nullptr;

  // Cancels the search and closes the view.
  void Disconnect();
  bool Active() const { return active; }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  engine::Task<void> Counter();
  engine::Task<void> Request();

  bool active = false;
  bool wired = false;
};

}  // namespace Tarkamon
