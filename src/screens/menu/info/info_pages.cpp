/*
 * Connects the buttons of the menu's pop-up views to their actions. Most views do this in
 * Initialize, after the base class's own, while the news view does it in Start. Actions look up
 * the UiController at the moment of the tap and do nothing without one, so a view can be wired
 * before the controller exists. The settings page also mirrors the SoundManager's two switches: it
 * reads them when set up and each time it is enabled, and after a toggle it shows the state the
 * manager returns.
 */
#include "screens/menu/info/info_pages.hpp"

#include <string>

#include "engine/analytics/primary_service.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/store/config.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "services/media/sound_manager.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

void Design(const std::string& name) { engine::analytics::PrimaryService::Instance().DesignEvent(name); }

// A button the scene did not supply is skipped, so a view may leave out any of its buttons.
template <class F>
void Wire(engine::Button* button, F&& action) {
  if (button) button->onClick.AddListener(std::forward<F>(action));
}

// Names the view as a type because the controller finds views by type. The second call, with true,
// extends the closing to the other open pop-ups; a view that should return to the one beneath it
// uses the plain CloseView instead.
template <class V>
void CloseWithEveryPopUp() {
  if (UiController* c = UiController::Instance()) {
    c->CloseView<V>();
    c->CloseView<V>(true);
  }
}

// Without a loaded user the answer is false, so the settings page then shows the account panel
// rather than the guest sign-up.
bool IsGuest() {
  const auto& user = TarkamonClient::User();
  return user && user->Account.IsGuest;
}

}  // namespace

// --- Hamburger menu

void Menu_SettingPanel::Initialize() {
  UiView::Initialize();
  Wire(OptionButton, [] {
    if (UiController* c = UiController::Instance()) c->OpenView<Menu_SettingOptionPanel>();
    Design("Navigation:SettingsPanel:EnterToPanel");
  });
  Wire(LeaderboardButton, [] {
    UiController* c = UiController::Instance();
    if (!c) return;
    // The pager is told to move before this menu closes. If there is no pager the menu still
    // closes.
    if (MenuSlider* pager = c->GetPanel<MenuSlider>()) pager->GoToLeagueFromHamburger();
    c->CloseView<Menu_SettingPanel>();
  });
}

// --- Settings page

void Menu_SettingOptionPanel::Initialize() {
  UiView::Initialize();
  InitListeners();
  InitPanels();
}

void Menu_SettingOptionPanel::InitListeners() {
  Wire(returnButton, [this] { ClosePanel(); });
  Wire(exitButton, [this] { ClosePanel(); });
  // The account type is not checked here: the button relies on InitPanels showing the guest panel
  // only to guests.
  Wire(convertGuestToAccountButton, [] {
    Design("SignUpFlow:ClickOnSignUpButton");
    flow::Go(flow::ForGuestConversion());
    TarkamonClient::SetIsConvertingGuest(true);
  });
  Wire(musicButton, [this] { MusicToggle(); });
  Wire(effectButton, [this] { SFXToggle(); });
  Wire(callSupportButton, [] {
    Design("Navigation:SettingsPanel:ClickOnContactSupportButton");
    // Support goes through the socket connection when there is one; otherwise the FAQ address from
    // the configuration is opened, so the button still has a use offline.
    if (SocketConnection* socket = SocketConnection::Instance())
      socket->Support();
    else
      engine::device::OpenURL(engine::config::GetOr(SocketConnection::kFaqUrlSetting, ""));
  });
  Wire(rulesButton, [] {
    Design("Navigation:SettingsPanel:ClickOnGameRulesButton");
    if (UiController* c = UiController::Instance()) c->OpenView<Menu_RulePage>();
  });
  Wire(creatorButton, [] {
    Design("Navigation:SettingsPanel:ClickOnDevelopersButton");
    if (UiController* c = UiController::Instance()) c->OpenView<Menu_CreatorPage>();
  });
  ShowSwitches();
}

// Exactly one of the two panels is shown. The choice is made when this runs and does not follow a
// later change of account, which needs another call.
void Menu_SettingOptionPanel::InitPanels() {
  const bool guest = IsGuest();
  if (guestConvertPanel) guestConvertPanel->SetActive(guest);
  if (accountPanel) accountPanel->SetActive(!guest);
}

void Menu_SettingOptionPanel::OnEnable() {
  // The sound manager reads the stored switches in its own start, which may come after the view stack's set-up.
  ShowSwitches();
}

void Menu_SettingOptionPanel::ShowSwitches() {
  SoundManager* sound = SoundManager::Instance();
  // Without a sound manager the images keep their present sprites; OnEnable gives a later chance
  // to correct them.
  if (!sound) return;
  if (musicImage) musicImage->sprite = sound->musicToggle ? onSprite : offSprite;
  if (effectImage) effectImage->sprite = sound->sfxToggle ? onSprite : offSprite;
}

void Menu_SettingOptionPanel::MusicToggle() {
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  // The manager flips its own switch and returns the new state. The event and the sprite both use
  // that result, so a switch going from off to on reports "SetMusicStatus:On" and shows onSprite.
  const bool on = sound->MusicToggle();
  Design(std::string("Navigation:SettingsPanel:SetMusicStatus:") + (on ? "On" : "Off"));
  if (musicImage) musicImage->sprite = on ? onSprite : offSprite;
}

void Menu_SettingOptionPanel::SFXToggle() {
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  // Works as MusicToggle does, for the effects switch and its own image.
  const bool on = sound->SFXToggle();
  Design(std::string("Navigation:SettingsPanel:SetSFXStatus:") + (on ? "On" : "Off"));
  if (effectImage) effectImage->sprite = on ? onSprite : offSprite;
}

void Menu_SettingOptionPanel::ClosePanel() { CloseWithEveryPopUp<Menu_SettingOptionPanel>(); }

// --- Information pages

void Menu_RulePage::Initialize() {
  UiView::Initialize();
  Wire(closePanel, [] { CloseWithEveryPopUp<Menu_RulePage>(); });
  Wire(closeButton, [] { CloseWithEveryPopUp<Menu_RulePage>(); });
}

void Menu_CreatorPage::Initialize() {
  UiView::Initialize();
  Wire(closePanel, [] { CloseWithEveryPopUp<Menu_CreatorPage>(); });
  Wire(closeButton, [] { CloseWithEveryPopUp<Menu_CreatorPage>(); });
  Wire(licencesButton, [] {
    if (UiController* c = UiController::Instance()) c->OpenView<Menu_LicencePage>();
  });
}

void Menu_LicencePage::Initialize() {
  UiView::Initialize();
  // Closes this page alone, so the credits it was opened over remain.
  auto back = [] {
    if (UiController* c = UiController::Instance()) c->CloseView<Menu_LicencePage>();
  };
  Wire(closePanel, back);
  Wire(closeButton, back);
}

// These listeners are added in Start, so the buttons respond only once the component has started.
void Menu_News::Start() {
  Wire(returnButton, [this] { ClosePanel(); });
  Wire(exitButton, [this] { ClosePanel(); });
}

void Menu_News::ClosePanel() {
  if (UiController* c = UiController::Instance()) c->CloseView<Menu_News>();
}

}  // namespace Tarkamon
