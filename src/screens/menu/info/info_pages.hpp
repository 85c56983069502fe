// The menu's pop-up views outside the pager: the hamburger menu, the settings page (music and sound switches, guest
// sign-up, support, rules, credits), and the rules, credits, licences and news pages.
#pragma once

#include "engine/render/texture.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Image;
class Node;
}  // namespace engine

namespace Tarkamon {

// The hamburger menu: the settings page and a shortcut to the leaderboard page.
class Menu_SettingPanel : public UiView {
 public:
  engine::Button* OptionButton = nullptr;
  engine::Button* LeaderboardButton = nullptr;
  void Initialize() override;
};

class Menu_SettingOptionPanel : public UiView {
 public:
  engine::Button* returnButton = nullptr;
  engine::Button* exitButton = nullptr;
  engine::Node* accountPanel = nullptr;       // shown for a full account
  engine::Node* guestConvertPanel = nullptr;  // shown for a guest
  engine::Button* convertGuestToAccountButton = nullptr;
  engine::Button* callSupportButton = nullptr;
  engine::Button* questionsButton = nullptr;
  engine::Button* rulesButton = nullptr;
  engine::Button* creatorButton = nullptr;
  engine::Button* musicButton = nullptr;
  engine::Button* effectButton = nullptr;
  engine::Image* musicImage = nullptr;
  engine::Image* effectImage = nullptr;
  engine::SpritePtr offSprite;
  engine::SpritePtr onSprite;

  void Initialize() override;
  void InitListeners();
  void InitPanels();
  void MusicToggle();
  void SFXToggle();
  // Closes this view together with every other open pop-up.
  void ClosePanel();

 protected:
  void OnEnable() override;

 private:
  void ShowSwitches();
};

// The rules and the credits: close buttons only; the texts are the scene's.
class Menu_RulePage : public UiView {
 public:
  engine::Button* closePanel = nullptr;
  engine::Button* closeButton = nullptr;
  void Initialize() override;
};

// The people who made the game; its licences button opens the licence list over it.
class Menu_CreatorPage : public UiView {
 public:
  engine::Button* closePanel = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* licencesButton = nullptr;
  void Initialize() override;
};

// The free software the game is built with and its licences. Closing it goes back to the credits.
class Menu_LicencePage : public UiView {
 public:
  engine::Button* closePanel = nullptr;
  engine::Button* closeButton = nullptr;
  void Initialize() override;
};

class Menu_News : public UiView {
 public:
  engine::Button* returnButton = nullptr;
  engine::Button* exitButton = nullptr;
  // Closes only this view.
  void ClosePanel();

 protected:
  void Start() override;
};

}  // namespace Tarkamon
