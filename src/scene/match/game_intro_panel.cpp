#include "scene/match/game_intro_panel.hpp"

#include "match/actions/game_server_action.hpp"
#include "scene/match/game_profiles_panel.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {

// Until the intro has its animation, it ends at once.
void Game_IntroPanel::Intro() { Ready(); }

void Game_IntroPanel::Ready() {
  GameServerAction::Ready();
  if (auto* controller = UiController::Instance()) controller->OpenView<Game_ProfilesPanel>();
}

}  // namespace Tarkamon::scene
