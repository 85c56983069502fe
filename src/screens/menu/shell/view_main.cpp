/*
 * Runs the menu's top bar: it writes the currencies, level and name, and turns button taps into
 * opened views, shop pages or a scene change. Start fills the bar, wires the buttons and then
 * decides on the news badge. UpdateProfile compares the new figures with the stored baselines,
 * plays effects for gains, and then overwrites the baselines. Views are reached through
 * UiController, and each use checks for null, so a tap without a controller opens nothing.
 */
#include "screens/menu/shell/view_main.hpp"

#include <algorithm>
#include <string>

#include "engine/analytics/primary_service.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/store/settings.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/info/info_pages.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/search/menu_searching_panel.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "services/feedback/feedback.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/numbers/level_calculator.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

constexpr const char* kGoldKey = "gold";
constexpr const char* kRubyKey = "ruby";
constexpr const char* kLevelKey = "level";
constexpr const char* kNewsKey = "ISNEW";
// Any other stored value, including the 0 read when the key is absent, makes the news count as
// new.
constexpr int kNewsSeen = 3;

void Design(const std::string& name) { engine::analytics::PrimaryService::Instance().DesignEvent(name); }

void Show(engine::Text* label, const std::string& text) {
  if (label) theme::SetLabel(label, text);
}

template <class F>
void Wire(engine::Button* button, F&& action) {
  if (button) button->onClick.AddListener(std::forward<F>(action));
}

// A view that the controller does not have counts as closed, the same as one whose node is
// inactive.
template <class T>
bool IsOpen() {
  UiController* c = UiController::Instance();
  T* view = c ? c->GetPanel<T>() : nullptr;
  return view && view->GetNode()->ActiveSelf();
}

MenuSlider* Pager() {
  UiController* c = UiController::Instance();
  return c ? c->GetPanel<MenuSlider>() : nullptr;
}

}  // namespace

void View_Main::Start() {
  const auto& rewards = TarkamonClient::Rewards();
  // When there are rewards, neither the labels nor the stored baselines are touched here. Gains
  // since the last refresh therefore stay unplayed until something calls UpdateProfile.
  if (!rewards || rewards->empty()) {
    // Opened without a player (straight into the menu) the bar shows zeros.
    const auto& user = TarkamonClient::User();
    if (user)
      UpdateProfile(user->Wallet.Gold, user->Wallet.Ruby, user->Stats.Xp, user->Profile.DisplayName, user->Stats.Score);
    else
      UpdateProfile(0, 0, 0, "", 0);
  }
  if (engine::Scene* scene = engine::Engine::Current().ActiveScene(); scene && scene->Name() == flow::kMenuScene)
    Design("Navigation:MainMenu:EnterToPanel");
  WireButtons();
  ISnewAlarm();
}

// Called once, from Start. Each call adds listeners to the buttons, so a second one would make a
// tap act twice, and the settings and news toggles would open and close at once.
void View_Main::WireButtons() {
  Wire(playButton, [this] { Connect(); });
  Wire(settingButton, [this] { SettingPanel(); });
  Wire(newsButton, [this] { NewsPanel(); });
  Wire(settingCloseButton, [] {
    if (UiController* c = UiController::Instance()) c->CloseView<Menu_SettingPanel>();
  });
  Wire(profileButton, [this] { OpenProfile(); });
  Wire(profileSectionButton, [this] { OpenProfile(); });
  Wire(coinTopButton, [] {
    if (MenuSlider* p = Pager()) p->GoToShopFromCoins();
  });
  Wire(rubyTopButton, [] {
    if (MenuSlider* p = Pager()) p->GoToShopFromGems();
  });
  Wire(sportEventButton, [] {
    if (MenuSlider* p = Pager()) p->GoToShopFromEvent();
  });
  Wire(guestConvertButton, [] {
    flow::Go(flow::ForGuestConversion());
    TarkamonClient::SetIsConvertingGuest(true);
  });
  Wire(guestConvertPanelBotton, [this] {
    if (guestConvertPanel) guestConvertPanel->SetActive(false);
  });
}

void View_Main::UpdateProfile(int coin, int ruby, int xp, const std::string& name, int score) {
  engine::KeyValueStore& store = engine::settings::Current();
  const auto& user = TarkamonClient::User();
  // Gains are measured on the loaded user's wallet; the passed amounts stand in when there is no
  // user.
  const int walletGold = user ? user->Wallet.Gold : coin;
  const int walletRuby = user ? user->Wallet.Ruby : ruby;
  if (EffectSystem* effects = EffectSystem::Instance()) {
    // The comparisons must come before the SetInt calls below, or no gain would ever be seen. With
    // 20 rubies stored and 50 in the wallet, the ruby effect gets 30. A missing key reads as 0, so
    // a first refresh with any gold plays the coin effect.
    if (store.GetInt(kGoldKey, 0) < walletGold) effects->AddEffect("coin", 0);
    if (const int before = store.GetInt(kRubyKey, 0); before < walletRuby)
      effects->AddEffect("ruby", walletRuby - before);
  }
  const int level = LevelCalculator::GetLevel(xp);
  // The default of -1 marks a level that was never stored, so a first refresh reports no level-up.
  // Going from a stored 4 to 5 sends "PlayerLevelUp:5".
  if (const int before = store.GetInt(kLevelKey, -1); before != -1 && before < level)
    Design("PlayerLevelUp:" + std::to_string(level));
  store.SetInt(kLevelKey, level);
  store.SetInt(kGoldKey, coin);
  store.SetInt(kRubyKey, ruby);

  Show(coinText, RTLNumberFormatter::Format(coin));
  Show(RubyText, RTLNumberFormatter::Format(ruby));
  Show(levelText, RTLNumberFormatter::Format(level));
  Show(scoreText, RTLNumberFormatter::Format(score));
  // A negative value means the top level. Otherwise the label puts the threshold first: 320 xp
  // towards 500 is built as "500/320" before the digits are converted.
  const int next = LevelCalculator::GetXpForNextLevel(xp);
  // At the top level there is no next threshold: the bar shows the xp alone.
  Show(xpText, PersianTextUtility::ToPersianNumbers(next < 0 ? std::to_string(xp)
                                                             : std::to_string(next) + "/" + std::to_string(xp)));
  Show(nameText, name);
  fillProgressBar(xp);
}

void View_Main::fillProgressBar(int xp) {
  if (!xpBackground || !levelProgressBar) return;
  const int start = LevelCalculator::GetStartXpForCurrentLevel(xp);
  const int next = LevelCalculator::GetXpForNextLevel(xp);
  const float track = xpBackground->Width();
  float share = 1;
  // The share counts from the current level's start, not from zero: with start 100, next 300 and
  // xp 150 it is 50 / 200 = 0.25, so a 400 wide track gets a fill of 100. At the top level share
  // stays 1 and the bar is full.
  if (next != -1) share = std::clamp(static_cast<float>(xp - start) / static_cast<float>(next - start), 0.f, 1.f);
  levelProgressBar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, share * track);
}

// The news is marked as seen as soon as this has run once, whether or not the player opens it, so
// the badge and the effect do not return on the next start.
void View_Main::ISnewAlarm() {
  engine::KeyValueStore& store = engine::settings::Current();
  if (store.GetInt(kNewsKey, 0) == kNewsSeen) {
    ISnew = false;
  } else {
    ISnew = true;
    if (newsBaner) newsBaner->SetActive(true);
    if (EffectSystem* effects = EffectSystem::Instance()) effects->AddEffect("news", 5);
    if (isNewObj)
      badgePulse = engine::tween::Scale(isNewObj, scaleAmount, duration)
                       .SetEase(engine::tween::Ease::InOutSine)
                       .SetLoops(-1, engine::tween::LoopType::Yoyo);
    store.SetInt(kNewsKey, kNewsSeen);
  }
  if (isNewObj) isNewObj->SetActive(ISnew);
}

void View_Main::Connect() {
  const auto& user = TarkamonClient::User();
  // Exactly 50 gold is enough. A missing user takes the same path as too little gold, and nothing
  // is deducted here.
  if (user && user->Wallet.Gold >= kMatchEntryGold) {
    if (UiController* c = UiController::Instance()) c->OpenView<Menu_SearchingPanel>();
    return;
  }
  feedback::ShowHoverText("no_gold");
  Design("Navigation:NoCoinPanel:EnterToMatch:Table_1");
}

// Toggles the view. The analytics event is sent on opening, not on closing.
void View_Main::SettingPanel() {
  UiController* c = UiController::Instance();
  if (!c) return;
  if (IsOpen<Menu_SettingPanel>()) {
    c->CloseView<Menu_SettingPanel>();
    return;
  }
  Design("Navigation:MainMenu:ClickOnHamburgerButton");
  c->OpenView<Menu_SettingPanel>();
}

void View_Main::NewsPanel() {
  UiController* c = UiController::Instance();
  if (c) {
    if (IsOpen<Menu_News>()) {
      c->CloseView<Menu_News>();
    } else {
      Design("Navigation:MainMenu:OpenNewsPanel");
      c->OpenView<Menu_News>();
    }
  }
  // Outside the controller check, so the badge goes away on any tap, even one that closes the
  // news.
  if (isNewObj) isNewObj->SetActive(false);
}

void View_Main::OpenProfile() {
  Design("Navigation:MainMenu:OpenProfilePanel");
  if (UiController* c = UiController::Instance()) c->OpenView<Menu_ProfilePanel>();
}

// This never hides the panel for a non-guest; the button wired to guestConvertPanelBotton does the
// hiding.
void View_Main::IsGusted() {
  const auto& user = TarkamonClient::User();
  if (guestConvertPanel && user && user->Account.IsGuest) guestConvertPanel->SetActive(true);
}

}  // namespace Tarkamon
