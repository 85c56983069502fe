/*
 * Fetches the leaderboard whenever the panel is enabled and shows it in the own row and the list.
 * GetLeaderboard awaits the backend and passes the result to LoadEntries, which stores it in the
 * shared board and gives the list callbacks that read from it. As rows come into view, BindRow
 * fills them from that board, using GetRankSprite and IsPlayer to pick the picture. The tab
 * buttons get their listeners after a successful load.
 */
#include "screens/menu/leaderboard/leaderboard_panel.hpp"

#include <exception>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "net/rest/api/leaderboard_api.hpp"
#include "screens/menu/leaderboard/leaderboard_entry.hpp"
#include "screens/menu/scroll/animated_scroll_item.hpp"
#include "screens/menu/scroll/animated_scroll_manager.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {

void LeaderboardPanel::OnEnable() { GetLeaderboard(); }

engine::RoutineHandle LeaderboardPanel::GetLeaderboard() {
  return engine::StartRoutine(this, [this]() -> engine::Task<void> {
    Leaderboard result;
    try {
      result = co_await LeaderboardAPI::GetTopPlayers();
    } catch (const std::exception& e) {
      engine::log::Warning("[Leaderboard] could not load the leaderboard: {}", e.what());
      // Leaves before LoadEntries, so the board of the last successful fetch stays in place.
      co_return;
    }
    LoadEntries(result);
    if (leagueButton) {
      // Each enabling comes through here again; without the removal one tap would send its event
      // several times.
      leagueButton->onClick.RemoveAllListeners();
      leagueButton->onClick.AddListener([this] {
        menu::SendDesignEvent("Navigation:LeaderboardPanel:ClickOnTab:TopPlayersTab");
        ChangeLeaguePanel(true);
      });
    }
    if (rewardsButton) {
      rewardsButton->onClick.RemoveAllListeners();
      rewardsButton->onClick.AddListener([this] {
        menu::SendDesignEvent("Navigation:LeaderboardPanel:ClickOnTab:LeagueTab");
        ChangeLeaguePanel(false);
      });
    }
  });
}

// Ranks outside 1 to 20, such as 0 or 21, give null, and LoadEntry then hides the picture.
engine::SpritePtr LeaderboardPanel::GetRankSprite(int rank) const {
  if (rank >= 1 && rank <= 3) return rankGoldSprite;
  if (rank >= 4 && rank <= 10) return rankSilverSprite;
  if (rank >= 11 && rank <= 20) return rankBronzeSprite;
  return nullptr;
}

void LeaderboardPanel::ChangeLeaguePanel(bool showLeague) {
  if (leagueImage) leagueImage->sprite = showLeague ? ONSprite : OFFSprite;
  if (rewardsImage) rewardsImage->sprite = showLeague ? OFFSprite : ONSprite;
  // The labels follow their button's state, so the chosen tab's label reads on its filled face.
  if (leagueButton)
    if (auto* label = theme::ButtonLabel(leagueButton)) label->color = showLeague ? theme::OnAction : theme::Secondary;
  if (rewardsButton)
    if (auto* label = theme::ButtonLabel(rewardsButton)) label->color = showLeague ? theme::Secondary : theme::OnAction;
  if (leaguePanel) leaguePanel->SetActive(showLeague);
  if (rewardsPanel) rewardsPanel->SetActive(!showLeague);
}

bool LeaderboardPanel::IsPlayer(const Entry& entry) const {
  // Names are not unique: the id decides when the backend sends one.
  if (!shown.Player.UserId.empty() && !entry.UserId.empty()) return entry.UserId == shown.Player.UserId;
  // Reached when at least one of the two ids is missing. An empty name matches nobody, so two
  // nameless entries are not taken for the same player.
  return !entry.DisplayName.empty() && entry.DisplayName == shown.Player.DisplayName;
}

void LeaderboardPanel::LoadEntries(const Leaderboard& leaderboard) {
  // Must come first: the list's callbacks read this member and not the argument, which may be gone
  // by the time a row is bound.
  shown = leaderboard;
  if (playerEntry) {
    const Entry& p = shown.Player;
    // The flag is false although this is the player, so the own row keeps its rank badge: rank 2
    // shows gold, rank 50 no picture.
    playerEntry->LoadEntry(p.UserId, p.DisplayName, p.Score, p.Rank, GetRankSprite(p.Rank), false, prifileSprite);
    if (auto* item = playerEntry->GetNode()->GetComponentInParent<AnimatedScrollItem>()) item->PlayInAnimation(0);
  }
  if (list) {
    list->SetSource({[this] { return shown.Global.size(); }, [](size_t) { return kRowHeight; },
                     [](size_t) { return 0; }, [](engine::Node* row, int) { MakeLeaderboardRow(row, false); },
                     [this](engine::Node* row, size_t index) { BindRow(row, index); }});
    // Two spare rows, so that a fling never builds one mid-flight.
    if (list->PooledRows() < 2) list->Prewarm(0, 2 - list->PooledRows());
  }
  if (leagueScrollManager) leagueScrollManager->RefreshAndAnimate();
}

void LeaderboardPanel::BindRow(engine::Node* row, size_t index) {
  // Guards against an index past the end of a board that has become shorter.
  if (index >= shown.Global.size()) return;
  auto* entry = row->GetComponent<LeaderboardEntry>();
  if (!entry) return;
  const Entry& e = shown.Global[index];
  entry->LoadEntry(e.UserId, e.DisplayName, e.Score, e.Rank, GetRankSprite(e.Rank), IsPlayer(e), prifileSprite);
}

}  // namespace Tarkamon
