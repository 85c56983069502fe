/*
 * Builds the pop-up views of the menu scene: match search, hamburger menu, settings, profile and
 * the connection notice, with the information pages added by InfoPages. Each block makes a frame
 * through PopUpView, fills its card and stores the controls in the public fields of the view,
 * where the view's own code can reach them. The home panel and the main view must already exist,
 * since some controls are handed to them. The scene calls this before it personalizes the castles
 * and before it creates the UiController, which looks for the finished views.
 */
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/info/info_pages.hpp"
#include "screens/menu/menu_art.hpp"
#include "screens/menu/menu_build.hpp"
#include "screens/menu/menu_popup_view.hpp"
#include "screens/menu/search/menu_searching_panel.hpp"
#include "screens/menu/shell/menu_home_panel.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::menu::build {
namespace {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

// Shared shape of the full-width buttons: centred, 720 by 130, with y measured from the card's
// centre. Rows set 160 apart therefore leave a gap of 30.
engine::Button* Row(Node* parent, std::string name, std::string_view label, float y,
                    theme::ButtonKind kind = theme::ButtonKind::Secondary) {
  return theme::MakeButton(parent, std::move(name), label, kind, {0, y}, {720, 130});
}

}  // namespace

void PopUps(Node* canvas, Menu_HomePanel* home, View_Main* main) {
  // One frame variable serves all the pop-ups: each PopUpView call overwrites it, so f.card and
  // f.close mean the latest pop-up and must be used before the next call.
  theme::Popup f;

  // --- Match search
  auto* search = PopUpView<Menu_SearchingPanel>(canvas, "Menu_SearchingPanel", "در جستجوی حریف…", {860, 1100}, f);
  Node* castlePoint = ui::CreateRect(f.card, "castleAttachPointSearch", {0, 160}, {400, 400});
  // The castle has to stay the first child of its attach point, because the scene's Personalize
  // step takes child 0 and its Image to redraw the chosen castle.
  engine::Image* castle = ui::CreateImage(castlePoint, "Castle", {1, 1, 1, 1}, {0, 0}, {400, 400});
  castle->sprite = menu_art::Castle();
  castle->preserveAspect = true;
  castle->raycastTarget = false;
  home->castleAttachPointSearch = castlePoint;
  search->TimerText = theme::MakeFittedLabel(f.card, "TimerText", "۱", theme::TitleSize + 24, {0, -140}, {300, 140},
                                             theme::Primary, engine::TextAnchor::MiddleCenter);
  Caption(f.card, "Hint", "ثانیه", theme::CaptionSize, {0, -230}, {300, 50}, theme::InkMuted);
  search->disconnectButton =
      theme::MakeButton(f.card, "disconnectButton", "لغو", theme::ButtonKind::Secondary, {0, -400}, {420, 136});
  f.close->GetNode()->SetActive(false);  // only the cancel button withdraws the search

  // --- Hamburger menu
  auto* hamburger = PopUpView<Menu_SettingPanel>(canvas, "Menu_SettingPanel", "منو", {820, 640}, f);
  hamburger->OptionButton = Row(f.card, "OptionButton", "تنظیمات", 60);
  hamburger->LeaderboardButton = Row(f.card, "LeaderboardButton", "جدول رده‌بندی", -110);
  // PopUpView has removed the frame's own close listener, so the × is handed over here, to the
  // main view rather than to the hamburger panel itself.
  main->settingCloseButton = f.close;

  // --- Settings page
  auto* options = PopUpView<Menu_SettingOptionPanel>(canvas, "Menu_SettingOptionPanel", "تنظیمات", {900, 1500}, f);
  options->exitButton = f.close;
  options->onSprite = menu_art::SwitchOn();
  options->offSprite = menu_art::SwitchOff();
  // Makes one switch row and returns its button; the button's Image goes out through the reference
  // parameter, so the panel can swap the on and off pictures. It reads f.card at the time of the
  // call, so it works only until f is reused.
  auto toggle = [&](std::string rowName, std::string_view text, float y, std::string buttonName,
                    engine::Image*& image) {
    engine::Image* row = theme::MakeListRow(f.card, std::move(rowName), {0, y}, {760, 140});
    theme::MakeLabel(row->GetNode(), "Label", text, theme::BodySize, {110, 0}, {480, 100});
    // The switch sits left of its label, for right-to-left reading: it spans x -340 to -160 and
    // the label -130 to 350, inside a row that reaches from -380 to 380.
    engine::Button* b = ui::CreateButton(row->GetNode(), std::move(buttonName), {1, 1, 1, 1}, {-250, 0}, {180, 100});
    image = b->GetComponent<engine::Image>();
    image->preserveAspect = true;
    return b;
  };
  options->musicButton = toggle("MusicRow", "موسیقی", 500, "musicButton", options->musicImage);
  options->effectButton = toggle("EffectRow", "صداها", 340, "effectButton", options->effectImage);
  Node* account = ui::CreateRect(f.card, "accountPanel", {0, 160}, {760, 160});
  Caption(account, "Text", "حساب شما با شماره‌ی تلفن ثبت شده است.",
          theme::CaptionSize + 4, {0, 0}, {740, 140}, theme::InkMuted);
  options->accountPanel = account;
  // Shares the place of accountPanel around y 160, so the two are alternatives: the panel holds a
  // pointer to each and only one can be read at a time.
  Node* guest = ui::CreateRect(f.card, "guestConvertPanel", {0, 160}, {760, 180});
  options->convertGuestToAccountButton =
      theme::MakeButton(guest, "convertGuestToAccountButton", "ثبت‌نام با شماره‌ی تلفن",
                        theme::ButtonKind::Primary, {0, 0}, {720, 136});
  options->guestConvertPanel = guest;
  options->callSupportButton =
      Row(f.card, "callSupportButton", "پشتیبانی و پرسش‌های پرتکرار", -20);
  options->rulesButton = Row(f.card, "rulesButton", "قوانین بازی", -180);
  options->creatorButton = Row(f.card, "creatorButton", "سازندگان", -340);
  options->questionsButton = Row(f.card, "questionsButton", "پرسش‌ها", -500);
  options->questionsButton->GetNode()->SetActive(false);  // nothing behind it yet, so it is not offered
  // This row uses the room of the hidden questions row: their centres are 60 apart and both are
  // 130 high, so they would overlap by 70 if that row were shown.
  options->returnButton = Row(f.card, "returnButton", "بازگشت", -560, theme::ButtonKind::Quiet);

  InfoPages(canvas);

  // --- Profile card
  auto* profile = PopUpView<Menu_ProfilePanel>(canvas, "Menu_ProfilePanel", "نمایه", {900, 1440}, f);
  profile->exitButton = f.close;
  Node* look = ui::CreateRect(f.card, "Look", {0, 400}, {400, 360});
  // The base covers y -180 to 0 and the flag's point -50 to 170, so the flag overlaps its base by
  // 50.
  profile->playerFlagBaseAttachPoint = ui::CreateRect(look, "playerFlagBaseAttachPoint", {0, -90}, {180, 180});
  profile->playerFlagAttachPoint = ui::CreateRect(look, "playerFlagAttachPoint", {0, 60}, {200, 220});
  profile->displayNameText = theme::MakeFittedLabel(f.card, "displayNameText", "", theme::HeadingSize, {0, 160},
                                                    {780, 90}, theme::Ink, engine::TextAnchor::MiddleCenter);
  // The player's numbers are often 0, so they are set as scores are (the Persian zero reads only large and bold).
  auto stat = [&](std::string name, std::string_view label, float y) {
    engine::Image* row = theme::MakeListRow(f.card, name + "Row", {0, y}, {760, 100});
    theme::MakeLabel(row->GetNode(), "Label", label, theme::BodySize, {150, 0}, {420, 90});
    // The name is moved only now, after the row's name was built from it; moving it earlier would
    // leave that row with an unspecified name.
    engine::Text* value = theme::MakeFittedLabel(row->GetNode(), std::move(name), "۰", theme::ScoreSize, {-230, 0},
                                                 {260, 90}, theme::Ink, engine::TextAnchor::MiddleLeft);
    value->fontStyle = engine::Text::FontStyle::Bold;
    return value;
  };
  profile->scoreText = stat("scoreText", "امتیاز", 50);
  profile->levelText = stat("levelText", "سطح", -70);
  profile->winRateText = stat("winRateText", "درصد پیروزی", -190);
  profile->gamesPlayedText = stat("gamesPlayedText", "بازی‌ها", -310);
  // The two buttons stand apart, with the room of the grid between them and the card's edge.
  profile->historyButton = Row(f.card, "historyButton", "بازی‌های اخیر", -445);
  profile->returnButton = Row(f.card, "returnButton", "بازگشت", -605, theme::ButtonKind::Quiet);

  // --- No connection
  auto* offline = PopUpView<NoConnectionMenu>(canvas, "NoConnectionMenu", "اتصال برقرار نیست", {860, 560}, f);
  Caption(f.card, "Text", "ارتباط با سرور بازی برقرار نیست. در حال تلاش دوباره…", theme::BodySize, {0, -40}, {760, 220},
          theme::Ink);
  // This replaces the listener PopUpView removed. The controller is looked up at click time
  // because the scene creates it after all the pop-ups, so there is none to capture here.
  f.close->onClick.AddListener([] {
    if (UiController* c = UiController::Instance()) c->CloseView<NoConnectionMenu>();
  });
  (void)offline;
}

}  // namespace Tarkamon::menu::build
