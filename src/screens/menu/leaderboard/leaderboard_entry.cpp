/*
 * Builds the nodes of one leaderboard row and fills them with a player's data. MakeLeaderboardRow
 * lays out the card and leaves the texts empty; LoadEntry writes them afterwards. The same row can
 * be loaded many times with different players, so LoadEntry replaces what the last load left
 * behind, including the picture's visibility and the click listener.
 */
#include "screens/menu/leaderboard/leaderboard_entry.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {

LeaderboardEntry* MakeLeaderboardRow(engine::Node* row, bool highlighted) {
  auto* entry = row->AddComponent<LeaderboardEntry>();
  engine::Image* card = theme::MakeListRow(row, "Card", {}, {100, 100}, highlighted);
  engine::ui::RectOf(card->GetNode())->Stretch({theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
  // The card must catch the pointer because the row's button sits on it; the picture has this off,
  // so a tap on it still counts for the card.
  card->raycastTarget = true;
  entry->openProfileButton = card->GetNode()->AddComponent<engine::Button>();
  engine::Node* face = card->GetNode();
  // Right to left: rank, picture, name; the score sits on the left.
  auto place = [](engine::Node* n, float x, float width) {
    auto* r = engine::ui::RectOf(n);
    // Both anchors lie on the right edge and span the full height, so x is the negative distance
    // from that edge. The rank covers 24 to 134 units from the right, the picture 146 to 258 and
    // the name 282 to 752.
    r->SetAnchors({1, 0}, {1, 1});
    r->SetPivot({1, 0.5f});
    r->SetSizeDelta({width, 0});
    r->SetAnchoredPosition({x, 0});
  };
  entry->Rank = theme::MakeFittedLabel(face, "Rank", "", theme::HeadingSize, {}, {110, 100}, theme::Ink,
                                       engine::TextAnchor::MiddleCenter);
  place(entry->Rank->GetNode(), -24, 110);
  engine::Node* pic = engine::ui::CreateRect(face, "profileImage", {}, {112, 112});
  entry->profileImage = pic->AddComponent<engine::Image>();
  entry->profileImage->preserveAspect = true;
  entry->profileImage->raycastTarget = false;
  auto* picRect = engine::ui::RectOf(pic);
  picRect->SetAnchors({1, 0.5f}, {1, 0.5f});
  picRect->SetPivot({1, 0.5f});
  picRect->SetAnchoredPosition({-146, 0});
  entry->DisplayName = theme::MakeFittedLabel(face, "DisplayName", "", theme::BodySize, {}, {520, 100});
  place(entry->DisplayName->GetNode(), -282, 470);
  entry->Score = theme::MakeFittedLabel(face, "Score", "", theme::ScoreSize, {}, {200, 100}, theme::Secondary,
                                        engine::TextAnchor::MiddleLeft);
  entry->Score->fontStyle = engine::Text::FontStyle::Bold;
  auto* scoreRect = engine::ui::RectOf(entry->Score->GetNode());
  scoreRect->SetAnchors({0, 0}, {0, 1});
  scoreRect->SetPivot({0, 0.5f});
  scoreRect->SetSizeDelta({210, 0});
  scoreRect->SetAnchoredPosition({28, 0});
  return entry;
}

void LeaderboardEntry::LoadEntry(const std::string& id, const std::string& displayName, int score, int rank,
                                 engine::SpritePtr rankSprite, bool isPlayer, engine::SpritePtr profile) {
  userId = id;
  if (DisplayName) theme::SetLabel(DisplayName, displayName.empty() ? kNoName : displayName);
  if (Score) theme::SetLabel(Score, menu::Amount(score));
  if (Rank) theme::SetLabel(Rank, menu::PlainDigits(rank));
  if (profileImage) {
    profileImage->sprite = rankSprite;
    // A null sprite hides the picture, and a later load with a badge turns it on again.
    profileImage->SetEnabled(rankSprite != nullptr);
  }
  if (openProfileButton) {
    // Without this a reused row would also open the profiles of the players it showed before.
    openProfileButton->onClick.RemoveAllListeners();
    // The values are captured by copy, so a later tap does not depend on the caller's strings or
    // on the board they came from.
    openProfileButton->onClick.AddListener([id, displayName, score, rank] {
      PanelData data{{"UserId", id}, {"DisplayName", displayName}, {"Score", score}, {"Rank", rank}};
      if (UiController* controller = UiController::Instance()) controller->OpenView<Menu_ProfilePanel>(&data);
      const auto& user = TarkamonClient::User();
      if (user && !id.empty() && id == user->Account.UserId)
        menu::SendDesignEvent("Navigation:LeaderboardPanel:ClickOnUserProfile:OwnProfile");
    });
  }
  // Runs after the badge was set, so the player's mark replaces it even for a top rank.
  if (isPlayer && profileImage) {
    profileImage->sprite = profile;
    profileImage->SetEnabled(profile != nullptr);
  }
}

}  // namespace Tarkamon
