/*
 * Fills one card either with the player's own figures or with what a leaderboard row passes in.
 * Both paths build a Card and hand it to ShowCard, which writes the labels and hides the flag and
 * history button for anyone else. The own card is kept in own, and showingOther records that
 * another player's is on screen. Closing the view puts the own card back, so the next opening
 * without data needs no refill.
 */
#include "screens/menu/shell/menu_profile_panel.hpp"

#include <cmath>
#include <string>

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/content/template.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/shell/match_history_list.hpp"
#include "ui/numbers/level_calculator.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

constexpr const char* kUnknown = "—";

std::string Digits(long long value) { return PersianTextUtility::ToPersianNumbers(std::to_string(value)); }

void Put(engine::Text* label, const std::string& text) {
  if (label) theme::SetLabel(label, text);
}

void Replace(engine::Node* point, const TemplatePtr& look) {
  if (!point) return;
  if (engine::Node* old = point->GetChild(0)) {
    old->SetActive(false);
    old->SetSiblingIndex(-1);
    engine::Destroy(old);
  }
  if (look) look->Instantiate(point);
  // The old child stays in the list until the frame ends, so this counts on the new look being
  // last: with one old child the count is 2 and index 1 moves to 0.
  if (point->ChildCount() > 1) point->GetChild(point->ChildCount() - 1)->SetSiblingIndex(0);
}

// Null both when the key is missing and when the value has another type, because any_cast on a
// pointer does not throw or convert.
template <class T>
const T* Find(const PanelData& data, const char* key) {
  auto it = data.find(key);
  return it == data.end() ? nullptr : std::any_cast<T>(&it->second);
}

}  // namespace

// The score is cast to int because SetPanelData asks for exactly that type; stored as anything
// else it would be shown as unknown.
PanelData Menu_ProfilePanel::PlayerData(const Entry& entry) {
  return {{kUserIdKey, entry.UserId}, {kDisplayNameKey, entry.DisplayName}, {kScoreKey, static_cast<int>(entry.Score)}};
}

std::string Menu_ProfilePanel::WinRate(int winCount, int gameCount) {
  double rate = 0;
  // The cast comes before the division, which would otherwise drop the fraction. 1 win in 8 games
  // is 12.5 and gives 12, 3 in 8 is 37.5 and gives 38.
  if (gameCount > 0) rate = std::nearbyint(static_cast<double>(winCount) / gameCount * 100);  // half to even
  return Digits(static_cast<long long>(rate)) + "%";
}

void Menu_ProfilePanel::Start() {
  if (returnButton) returnButton->onClick.AddListener([this] { ClosePanel(); });
  if (exitButton) exitButton->onClick.AddListener([this] { ClosePanel(); });
  if (historyButton) historyButton->onClick.AddListener([this] { OpenHistory(); });
  if (showingOther) return;  // opened from a row first: the own card waits for its own first showing
  initializePlayersVisuals();
  initialzeStatsDisplay();
}

void Menu_ProfilePanel::initializePlayersVisuals() {
  Replace(playerFlagAttachPoint, PlayerVisualCache::Flag() ? PlayerVisualCache::Flag()->Template : nullptr);
  Replace(playerFlagBaseAttachPoint, PlayerVisualCache::FlagBase() ? PlayerVisualCache::FlagBase()->Template : nullptr);
}

// Without a signed-in user the name is empty and the level is that of 0 xp. The result goes into
// own before it is shown, since OnDisable restores from there.
void Menu_ProfilePanel::initialzeStatsDisplay() {
  const auto& user = TarkamonClient::User();
  Card card;
  card.name = user ? user->Profile.DisplayName : "";
  card.score = Digits(TarkamonClient::Leaderboard().Player.Score);
  card.level = Digits(LevelCalculator::GetLevel(user ? user->Stats.Xp : 0));
  card.winRate = WinRate(user ? user->Stats.WinCount : 0, user ? user->Stats.GameCount : 0);
  card.games = Digits(user ? user->Stats.GameCount : 0);
  own = card;
  ShowCard(card, true);
}

void Menu_ProfilePanel::SetPanelData(const PanelData& data) {
  const std::string* id = Find<std::string>(data, kUserIdKey);
  const auto& user = TarkamonClient::User();
  // Returning here leaves showingOther false, so the card already in place stays. With no user
  // loaded, every id counts as another player's.
  if (!id || (user && *id == user->Account.UserId)) return;  // one's own row shows one's own card
  Card card;
  if (const auto* name = Find<std::string>(data, kDisplayNameKey)) card.name = *name;
  const int* score = Find<int>(data, kScoreKey);
  card.score = score ? Digits(*score) : kUnknown;
  card.level = card.winRate = card.games = kUnknown;
  showingOther = true;
  ShowCard(card, false);
}

void Menu_ProfilePanel::ShowCard(const Card& card, bool isOwn) {
  Put(displayNameText, card.name);
  Put(scoreText, card.score);
  Put(levelText, card.level);
  Put(winRateText, card.winRate);
  Put(gamesPlayedText, card.games);
  // Another player's flag is not known here: the own flag is hidden rather than shown as theirs.
  if (playerFlagAttachPoint) playerFlagAttachPoint->SetActive(isOwn);
  if (playerFlagBaseAttachPoint) playerFlagBaseAttachPoint->SetActive(isOwn);
  // The history on this device is the player's own, never another player's.
  if (historyButton) historyButton->GetNode()->SetActive(isOwn);
}

// Runs as the view closes after another player's card. If that was the first opening, Start
// skipped the own card and own is still empty, so the visuals and figures are built now.
void Menu_ProfilePanel::OnDisable() {
  if (!showingOther) return;
  showingOther = false;
  if (own) {
    ShowCard(*own, true);
  } else {
    initializePlayersVisuals();
    initialzeStatsDisplay();
  }
}

void Menu_ProfilePanel::OpenHistory() {
  // Over the whole canvas, above every view, so it fits the window whatever the card's size.
  engine::Node* canvas = GetNode();
  while (canvas->Parent()) canvas = canvas->Parent();
  OpenMatchHistory(canvas);
}

void Menu_ProfilePanel::ClosePanel() {
  if (UiController* c = UiController::Instance()) c->CloseView<Menu_ProfilePanel>();
}

}  // namespace Tarkamon
