/*
 * Puts a hint's text on the pop-up and makes its return button close the view through the
 * UiController.
 */
#include "screens/match/panels/game_hint_panel.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {

void Game_HintPanel::Initialize() {
  UiView::Initialize();
  if (!returnButton) return;
  // Clearing first keeps a single listener even if Initialize runs again.
  returnButton->onClick.RemoveAllListeners();
  returnButton->onClick.AddListener([] {
    if (auto* controller = UiController::Instance()) controller->CloseView<Game_HintPanel>();
  });
}

void Game_HintPanel::ShowHint(const std::string& hint) {
  if (hintText) hintText->SetText(hint);
}

}  // namespace Tarkamon::scene
