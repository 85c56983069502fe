/*
 * Runs the tier pop-up: Start ties the close buttons to ClosePanel, and OpenRewardPanel opens the
 * view and shows one tier. Both go through the UiController when there is one and otherwise open
 * or close the view directly.
 */
#include "screens/menu/leaderboard/league_reward.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {

void Menu_LeagueReward::Start() {
  for (engine::Button* b : {goldCloseButton, selverCloseButton, bronzeCloseButton, closePanelButton}) {
    if (!b) continue;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { ClosePanel(); });
  }
}

void Menu_LeagueReward::OpenRewardPanel(std::string_view name) {
  if (UiController* controller = UiController::Instance())
    controller->OpenView<Menu_LeagueReward>();
  else
    Open();
  // The panel shown last time may still be active, so all are hidden before one is chosen.
  for (engine::Node* panel : {goldPanel, selverPanel, bronzePanel})
    if (panel) panel->SetActive(false);
  if (name == "gold" && goldPanel) goldPanel->SetActive(true);
  if (name == "selver" && selverPanel) selverPanel->SetActive(true);
  if (name == "bronze" && bronzePanel) bronzePanel->SetActive(true);
}

void Menu_LeagueReward::ClosePanel() {
  if (UiController* controller = UiController::Instance())
    controller->CloseView<Menu_LeagueReward>();
  else
    Close();
}

}  // namespace Tarkamon
