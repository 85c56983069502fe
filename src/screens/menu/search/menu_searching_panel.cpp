/*
 * Runs one match search per opening of the panel. OnEnable starts two routines side by side: one
 * counts the seconds and gives up at the limit, the other sends the request after a delay. Both
 * the cancel button and the give-up end in Disconnect, which uses the active flag to tell whether
 * a request is out and has to be withdrawn.
 */
#include "screens/menu/search/menu_searching_panel.hpp"

#include <string>

#include "engine/async/waits.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/actions/game_server_action.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {

void Menu_SearchingPanel::Start() {
  // Without a button wired stays false, so the next OnEnable tries again.
  if (wired || !disconnectButton) return;
  wired = true;
  disconnectButton->onClick.AddListener([this] { Disconnect(); });
}

void Menu_SearchingPanel::OnEnable() {
  // The view stack enables every view once while it sets up; only a real opening starts a search.
  if (!UiController::Instance()) return;
  // OnEnable can come before Start; the wired flag keeps the button from getting two listeners.
  if (!wired) Start();
  MatchAnalytics::BeginSearch();
  feedback::PlaySound("SFX_battle");
  if (disconnectButton) {
    engine::Node* button = disconnectButton->GetNode();
    engine::tween::Scale(button, 1.1f, 0.2f).OnComplete([button] { engine::tween::Scale(button, 1.f, 0.2f); });
  }
  engine::StartRoutine(this, Counter());
  engine::StartRoutine(this, Request());
  active = false;
}

engine::Task<void> Menu_SearchingPanel::Counter() {
  for (int count = 1;; ++count) {
    // The first number shows at once, so 60 is reached after 59 one-second waits and is never
    // displayed.
    if (count >= kGiveUpCount) {
      Disconnect();
      co_return;
    }
    // Ungrouped, in the Persian digits every player-facing number uses.
    if (TimerText) TimerText->SetText(PersianTextUtility::ToPersianNumbers(std::to_string(count)));
    co_await engine::WaitSeconds(1);
  }
}

engine::Task<void> Menu_SearchingPanel::Request() {
  co_await engine::WaitSeconds(kRequestDelay);
  active = true;
  GameServerAction::FindMatch();
}

void Menu_SearchingPanel::Disconnect() {
  MatchAnalytics::CancelSearch();
  // A cancel within the first 3 seconds finds active false and sends nothing to the server.
  if (active) {
    GameServerAction::CancelFindMatch();
    active = false;
  }
  if (UiController* controller = UiController::Instance())
    controller->CloseView<Menu_SearchingPanel>();
  else
    GetNode()->SetActive(false);
}

}  // namespace Tarkamon
