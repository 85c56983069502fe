/*
 * Builds the menu's top bar, home page and guest panel, and hands their parts to the two
 * components that run them. TopBarAndHome needs a pager that already holds a "HomePage" node: the
 * castle, play button and banner go under that page, while the bar and the guest panel go under a
 * full-screen node on the canvas. Menu_HomePanel, passed out by reference, gets the castle and
 * flag attach points; View_Main, the return value, gets the buttons, labels and panels, including
 * those that sit on the home page.
 */
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/menu_art.hpp"
#include "screens/menu/menu_build.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/shell/menu_home_panel.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "ui/art/art.hpp"
#include "ui/motion/button_scaler.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu::build {
namespace {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

// A node placed from the top of the screen (y down from the top edge, x from the centre).
Node* FromTop(Node* parent, std::string name, float x, float top, Vec2 size) {
  // Place then sets the final spot, hung from the parent's top centre. y grows upwards, so top is
  // negated: a top of 180 puts the node's upper edge 180 units below the parent's.
  Node* n = ui::CreateRect(parent, std::move(name), {x, -top}, size);
  ui::RectOf(n)->Place({0.5f, 1}, {0.5f, 1}, {x, -top}, size);
  return n;
}

// Returns the button and writes the number label through value, so one call fills both of the
// caller's fields. The label reads zero until other code sets it.
engine::Button* Pill(Node* parent, std::string name, engine::SpritePtr icon, engine::Color tint, float x, float top,
                     engine::Text*& value) {
  theme::PillCounter pill =
      theme::MakePillCounter(parent, std::move(name), tint, std::move(icon), "۰", {0, 0}, {320, 96});
  // The counter is made at {0, 0}; this line gives it its real position, measured from the top
  // edge as in FromTop.
  ui::RectOf(pill.root)->Place({0.5f, 1}, {0.5f, 1}, {x, -top}, {320, 96});
  // The whole pill is the button: a tap anywhere on it opens the shop.
  auto* hit = pill.root->AddComponent<engine::Image>();
  // With zero alpha the image draws nothing; it is there to give the root a surface that takes the
  // tap.
  hit->color = {0, 0, 0, 0};
  auto* button = pill.root->AddComponent<engine::Button>();
  pill.root->AddComponent<ButtonScaler>();
  value = pill.value;
  return button;
}

}  // namespace

engine::Text* Caption(Node* parent, std::string name, std::string_view text, int size, Vec2 position, Vec2 box,
                      engine::Color color) {
  return theme::MakeLabel(parent, std::move(name), text, size, position, box, color, engine::TextAnchor::MiddleCenter);
}

View_Main* TopBarAndHome(Node* canvas, MenuSlider* pager, Menu_HomePanel*& homeOut) {
  // The page is used straight away, so the pager's pages must be built before this call.
  Node* home = pager->content->GetNode()->Find("HomePage");

  // --- Home page: the player's castle with the flag on its base, and the play button.
  auto* homePanel = home->AddComponent<Menu_HomePanel>();
  homePanel->ActiveOnStart = true;
  // Handed out because PopUps takes the same panel later in the build.
  homeOut = homePanel;
  // The stage gives glow, castle and flag one origin, so moving it moves them together. It sits at
  // 40 and the castle point at -40, which brings the castle back to the page's middle.
  Node* stage = ui::CreateRect(home, "Stage", {0, 40}, {800, 700});
  // The glow is an image on the stage itself, so the castle and flag, being children, draw over
  // it.
  auto* glow = stage->AddComponent<engine::Image>();
  glow->sprite = art::Circle(400, {1, 1, 1, 0.06f});
  glow->raycastTarget = false;
  Node* castlePoint = ui::CreateRect(stage, "CastleAttachPoint", {0, -40}, {420, 420});
  engine::Image* castle = ui::CreateImage(castlePoint, "Castle", {1, 1, 1, 1}, {0, 0}, {420, 420});
  castle->sprite = menu_art::Castle();
  castle->preserveAspect = true;
  castle->raycastTarget = false;
  homePanel->castleAttachPoint = castlePoint;
  // Both flag points share x 250, so the flag stands straight above its base. The base reaches
  // from -270 to -110 and the flag from -140 to 60; the 30 units of overlap leave no gap between
  // them.
  homePanel->flagBaseAttachPoint = ui::CreateRect(stage, "FlagBaseAttachPoint", {250, -190}, {160, 160});
  homePanel->flagAttachPoint = ui::CreateRect(stage, "FlagAttachPoint", {250, -40}, {160, 200});

  // A sibling built after the pager, so what it holds draws over the pages and stays put while
  // they slide.
  Node* mainNode = ui::CreateStretched(canvas, "MainView");
  auto* main = mainNode->AddComponent<View_Main>();
  main->ActiveOnStart = true;

  // This button and the next are children of the home page and move with it, although View_Main
  // keeps the pointers.
  engine::Button* play =
      theme::MakeButton(home, "playButton", "بازی", theme::ButtonKind::Primary, {0, -420}, {560, 170});
  main->playButton = play;
  engine::Button* event = theme::MakeButton(home, "sportEventButton", "پیشنهاد ویژه‌ی فروشگاه",
                                            theme::ButtonKind::Secondary, {0, -610}, {560, 120});
  main->sportEventButton = event;

  // --- Top bar, over every page.
  Node* bar = ui::CreateRect(mainNode, "TopBar");
  // Deep enough for both rows: the profile section starts 180 down and is 200 high, so it ends at
  // 380 of the 420.
  ui::RectOf(bar)->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {theme::ReferenceWidth, 420});
  // The pills are 320 wide, so coins cover x 30 to 350 and rubies -330 to -10, with 40 units
  // between them and the corners left to the round buttons.
  main->coinTopButton = Pill(bar, "coinTopButton", menu_art::Coin(), theme::Gold, 190, 48, main->coinText);
  main->rubyTopButton = Pill(bar, "rubyTopButton", menu_art::Ruby(), theme::Ruby, -170, 48, main->RubyText);
  main->settingButton =
      theme::MakeIconButton(bar, "settingButton", menu_art::Hamburger(), {0, 0}, theme::MinimumTouch, theme::Primary);
  // Back and menu buttons sit at the top right in a right-to-left screen.
  ui::RectOf(main->settingButton->GetNode())->Place({1, 1}, {1, 1}, {-48, -36}, {120, 120});
  main->newsButton =
      theme::MakeIconButton(bar, "newsButton", menu_art::News(), {0, 0}, theme::MinimumTouch, theme::Secondary);
  ui::RectOf(main->newsButton->GetNode())->Place({0, 1}, {0, 1}, {48, -36}, {120, 120});
  // The dot overhangs the button's corner: 42 plus its half size of 22 is 64, while the button's
  // edge is at 60.
  engine::Image* badge = ui::CreateImage(main->newsButton->GetNode(), "isNewObj", {1, 1, 1, 1}, {42, 42}, {44, 44});
  badge->sprite = art::Circle(44, theme::Primary, theme::OnAction, 4);
  badge->raycastTarget = false;
  main->isNewObj = badge->GetNode();

  // The profile section: avatar, name, level badge and bar, score.
  Node* section = FromTop(bar, "profileSectionButton", 60, 180, {820, 200});
  auto* sectionButton = section->AddComponent<engine::Button>();
  auto* sectionBack = section->AddComponent<engine::Image>();
  sectionBack->sprite = art::RoundedRect(96, 96, theme::CardRadius, {0, 0, 0, 0.25f});
  // Slicing keeps the corners round when the 96-unit picture is stretched to 820 by 200.
  sectionBack->type = engine::Image::Type::Sliced;
  // The button was added before the image, so its graphic is named here by hand.
  sectionButton->targetGraphic = sectionBack;
  main->profileSectionButton = sectionButton;
  main->profileButton =
      theme::MakeIconButton(section, "profileButton", menu_art::Profile(), {330, 20}, 130, theme::PlayerSide);
  // The box ends at x 260, just short of the avatar button, whose left edge is at 265. Keep that
  // gap if either one is resized.
  main->nameText = theme::MakeFittedLabel(section, "nameText", "", theme::BodySize, {20, 50}, {480, 70}, theme::OnDark);
  main->scoreText = theme::MakeFittedLabel(section, "scoreText", "۰", theme::ScoreSize, {-330, 48}, {170, 72},
                                           theme::Gold, engine::TextAnchor::MiddleCenter);
  main->scoreText->fontStyle = engine::Text::FontStyle::Bold;
  Caption(section, "ScoreCaption", "امتیاز", theme::CaptionSize, {-330, 2}, {150, 40}, theme::OnDark);
  // The badge begins at x 202, right where the experience track ends at 200, so the two read as
  // one piece.
  engine::Image* levelBadge = ui::CreateImage(section, "LevelBadge", {1, 1, 1, 1}, {240, -50}, {76, 76});
  levelBadge->sprite = art::Circle(76, theme::Gold, theme::Ink, 4);
  levelBadge->raycastTarget = false;
  main->levelText = theme::MakeFittedLabel(levelBadge->GetNode(), "levelText", "۱", theme::CaptionSize, {0, 2},
                                           {64, 60}, theme::Ink, engine::TextAnchor::MiddleCenter);
  Node* track = ui::CreateRect(section, "xpBackground", {-60, -50}, {520, 44});
  auto* trackImage = track->AddComponent<engine::Image>();
  // The radius of 22 is half the height, which makes the ends full half circles.
  trackImage->sprite = art::RoundedRect(96, 44, 22, theme::BackgroundDeep);
  trackImage->type = engine::Image::Type::Sliced;
  trackImage->raycastTarget = false;
  main->xpBackground = ui::RectOf(track);
  // The fill grows from the right, in reading order.
  Node* fill = ui::CreateRect(track, "levelProgressBar");
  // Pinned to the track's right edge with zero width, so the bar starts empty and only its left
  // edge moves as it widens: a width of 260 would cover the right half of the 520 track.
  ui::RectOf(fill)->Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {0, 44});
  auto* fillImage = fill->AddComponent<engine::Image>();
  fillImage->sprite = art::RoundedRect(96, 44, 22, theme::Gold);
  fillImage->type = engine::Image::Type::Sliced;
  fillImage->raycastTarget = false;
  main->levelProgressBar = ui::RectOf(fill);
  // A dark chip under the numbers keeps them readable where the gold fill runs behind them.
  engine::Image* chipBack = ui::CreateImage(track, "xpTextBack", {1, 1, 1, 1}, {0, 0}, {250, 36});
  chipBack->sprite = art::RoundedRect(96, 36, 18, {0, 0, 0, 0.55f});
  chipBack->type = engine::Image::Type::Sliced;
  chipBack->raycastTarget = false;
  // Created last because siblings draw in order: fill, then chip, then numbers on top.
  main->xpText = theme::MakeFittedLabel(track, "xpText", "", theme::CaptionSize, {0, 0}, {240, 44}, theme::OnDark,
                                        engine::TextAnchor::MiddleCenter);

  // A guest sees a sign-up chip; it opens the panel that explains the conversion.
  engine::Button* chip =
      theme::MakeButton(bar, "guestChipButton", "ثبت‌نام", theme::ButtonKind::Quiet, {0, 0}, {150, 80});
  // Hung from the top left corner, 186 down, about level with the profile section's upper edge.
  ui::RectOf(chip->GetNode())->Place({0, 1}, {0, 1}, {36, -186}, {150, 80});
  // Capturing the plain pointer works because the chip sits below the node that carries main, so
  // they share a lifetime.
  chip->onClick.AddListener([main] { main->IsGusted(); });
  const auto& user = TarkamonClient::User();
  // Decided once, while the scene is built. With no user present the chip stays hidden, the same
  // as for a registered player.
  chip->GetNode()->SetActive(user && user->Account.IsGuest);

  // The news banner on the home page, shown on the first start.
  engine::Image* banner = theme::MakeCard(home, "newsBaner", {0, 450}, {760, 110}, theme::Gold);
  // MakeCard returns an image inside the card, so the card as a whole is that image's parent. The
  // text goes there, and so must any show or hide, or the text would be left on screen.
  Caption(banner->GetNode()->Parent(), "Text", "تازه‌ها را ببینید!", theme::BodySize, {0, 0}, {700, 90},
          theme::Ink);
  main->newsBaner = banner->GetNode()->Parent();
  main->newsBaner->SetActive(false);

  // The guest-conversion panel.
  engine::Image* guestCard = theme::MakeCard(mainNode, "guestConvertPanel", {0, 200}, {880, 520});
  // As with the banner, the parent is the whole panel; the parts below are placed from its centre.
  Node* guestPanel = guestCard->GetNode()->Parent();
  Caption(guestPanel, "Text",
          "با ثبت شماره‌ی تلفن، حساب و دارایی‌هایتان را نگه دارید.",
          theme::BodySize, {0, 90}, {640, 220}, theme::Ink);  // clear of the close button at the top right
  main->guestConvertButton = theme::MakeButton(guestPanel, "guestConvertButton", "ثبت‌نام",
                                               theme::ButtonKind::Primary, {0, -80}, {480, 136});
  // There is no icon here: the sprite is null and the multiplication sign passed last serves as
  // the cross.
  main->guestConvertPanelBotton = theme::MakeIconButton(guestPanel, "guestConvertPanelBotton", nullptr, {380, 200},
                                                        theme::MinimumTouch, theme::Primary, "\u00D7");
  main->guestConvertPanel = guestPanel;
  guestPanel->SetActive(false);
  return main;
}

}  // namespace Tarkamon::menu::build
