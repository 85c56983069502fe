// The menu's top bar and home-screen buttons: currencies, level bar, name, score, and the buttons that open the
// pop-up views (match search, hamburger menu, news, profile) or page to the shop. Other menu pages refresh it after
// a purchase or a reward through UpdateProfile, which also plays the coin and ruby effects for gains made since the
// last refresh (the baselines "gold", "ruby" and "level" are stored, so gains made away from the menu count too).
#pragma once

#include <string>

#include "engine/tween/tween.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace Tarkamon {

class View_Main : public UiView {
 public:
  static constexpr int kMatchEntryGold = 50;

  engine::Text* coinText = nullptr;
  engine::Text* RubyText = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* xpText = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::RectTransform* xpBackground = nullptr;      // the level bar's full-width track
  engine::RectTransform* levelProgressBar = nullptr;  // its fill
  engine::Button* playButton = nullptr;
  engine::Button* settingButton = nullptr;
  engine::Button* newsButton = nullptr;
  engine::Button* settingCloseButton = nullptr;
  engine::Button* profileButton = nullptr;
  engine::Button* profileSectionButton = nullptr;
  engine::Button* coinTopButton = nullptr;
  engine::Button* rubyTopButton = nullptr;
  engine::Button* sportEventButton = nullptr;
  engine::Button* guestConvertButton = nullptr;
  engine::Button* guestConvertPanelBotton = nullptr;
  engine::Node* guestConvertPanel = nullptr;
  engine::Node* isNewObj = nullptr;  // the badge that marks news as new
  float scaleAmount = 1.1f;
  float duration = 0.6f;
  bool ISnew = true;
  engine::Node* newsBaner = nullptr;

  // Shows coin, ruby, the level and xp bar of xp, the name and the score.
  void UpdateProfile(int coin, int ruby, int xp, const std::string& name, int score);
  void Connect();
  void SettingPanel();
  void NewsPanel();
  void OpenProfile();
  // Shows the guest-conversion panel for a guest account.
  void IsGusted();
  void fillProgressBar(int xp);
  void ISnewAlarm();

 protected:
  void Start() override;

 private:
  void WireButtons();
  engine::tween::Tween badgePulse;
};

}  // namespace Tarkamon
