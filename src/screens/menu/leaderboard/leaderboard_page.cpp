/*
 * Builds the leaderboard page in code: the tab bar, the player's own row, the list of top players,
 * the tier cards and the tier pop-up. BuildLeaderboardPage creates the nodes and hands their
 * pointers to LeaderboardPanel and Menu_LeagueReward, which run the page afterwards. Player data
 * is not touched here; the rows get it when the panel is enabled and its fetch succeeds. The tier
 * table feeds both the cards and the pop-up, and a tap on a card passes the tier's name to the
 * pop-up.
 */
#include "screens/menu/leaderboard/leaderboard_page.hpp"

#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/leaderboard/leaderboard_entry.hpp"
#include "screens/menu/leaderboard/leaderboard_panel.hpp"
#include "screens/menu/leaderboard/league_reward.hpp"
#include "screens/menu/scroll/animated_scroll_item.hpp"
#include "screens/menu/scroll/animated_scroll_manager.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu {
namespace {

using engine::Vec2;

// The name is a key for the tier's picture and for OpenRewardPanel; the other three are texts
// shown to the player.
struct Tier {
  const char* name;
  const char* title;
  const char* ranks;
  const char* detail;
};

// The order is fixed: BuildRewardPopup matches these by index with its gold, selver and bronze
// fields. The spelling "selver" must stay equal to the one OpenRewardPanel compares, or that card
// would open a pop-up without a panel. The rank ranges in the texts repeat the bounds of
// GetRankSprite, so change them together.
constexpr Tier kTiers[] = {
    {"gold", "لیگ طلایی", "رتبه‌های ۱ تا ۳",
     "سه بازیکن اول جدول در لیگ طلایی هستند و نشان طلا می‌گیرند."},
    {"selver", "لیگ نقره‌ای", "رتبه‌های ۴ تا ۱۰",
     "رتبه‌های چهارم تا دهم در لیگ نقره‌ای هستند و نشان نقره "
     "می‌گیرند."},
    {"bronze", "لیگ برنزی", "رتبه‌های ۱۱ تا ۲۰",
     "رتبه‌های یازدهم تا بیستم در لیگ برنزی هستند و نشان برنز "
     "می‌گیرند."},
};

// The tier cards of the league tab; each opens its tier's detail.
void BuildRewardsTab(engine::Node* tab, Menu_LeagueReward* reward, LeaderboardPanel* panel) {
  ScrollList list = MakeScrollList(tab, "RewardsList");
  auto* manager = list.root->AddComponent<AnimatedScrollManager>();
  panel->rewardsScrollManager = manager;
  const float height = 300;
  // Running distance from the top of the content: the cards start at 24, 348 and 672, and after
  // the loop it is 996, which gives a content height of 1044.
  float y = 24;
  for (const Tier& tier : kTiers) {
    engine::Node* item = engine::ui::CreateRect(list.content, std::string("Tier_") + tier.name);
    auto* rect = engine::ui::RectOf(item);
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, height});
    rect->SetAnchoredPosition({0, -y});
    item->AddComponent<AnimatedScrollItem>();
    engine::Node* face = engine::ui::CreateStretched(item, "Content", {theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
    // The image MakeCard returns lies on a child node; its parent is the whole card, which is
    // stretched over the face and carries the button.
    engine::Node* card = theme::MakeCard(face, "Card", {}, {100, 100})->GetNode()->Parent();
    engine::ui::RectOf(card)->Stretch();
    auto* button = card->AddComponent<engine::Button>();
    // The listener keeps a raw pointer to the pop-up, so the pop-up must live as long as these
    // cards.
    button->onClick.AddListener([reward, name = std::string(tier.name)] { reward->OpenRewardPanel(name); });
    engine::Node* pic = engine::ui::CreateRect(card, "Picture", {}, {200, 230});
    auto* picRect = engine::ui::RectOf(pic);
    picRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    picRect->SetPivot({1, 0.5f});
    picRect->SetAnchoredPosition({-32, 0});
    auto* image = pic->AddComponent<engine::Image>();
    image->sprite = theme::art::LeagueTier(tier.name);
    image->preserveAspect = true;
    image->raycastTarget = false;
    theme::MakeFittedLabel(card, "Title", tier.title, theme::HeadingSize, {-120, 50}, {560, 90});
    theme::MakeFittedLabel(card, "Ranks", tier.ranks, theme::BodySize, {-120, -40}, {560, 80}, theme::InkMuted);
    y += height + 24;
  }
  list.scroll->content->SetSizeDelta({0, y + 48});
}

// Turns the view's node into a dimmed backdrop that is itself a close button, then adds one hidden
// card per tier on top of it. The listeners of the close buttons come later, from
// Menu_LeagueReward::Start.
void BuildRewardPopup(Menu_LeagueReward* view) {
  engine::Node* root = view->GetNode();
  auto* scrim = root->AddComponent<engine::Image>();
  scrim->color = theme::Scrim;
  root->AddComponent<engine::CanvasGroup>();
  view->IsPopUp = true;
  view->closePanelButton = root->AddComponent<engine::Button>();
  // Four parallel arrays let one loop fill the view's named fields; index i must mean the same
  // tier in each of them and in kTiers.
  engine::Node** panels[] = {&view->goldPanel, &view->selverPanel, &view->bronzePanel};
  engine::Button** closes[] = {&view->goldCloseButton, &view->selverCloseButton, &view->bronzeCloseButton};
  const char* names[] = {"goldPanel", "selverPanel", "bronzePanel"};
  const char* closeNames[] = {"goldCloseButton", "selverCloseButton", "bronzeCloseButton"};
  for (int i = 0; i < 3; ++i) {
    const Tier& tier = kTiers[i];
    // The close button is placed from the card's centre, at {410, 460}, which is 40 units in from
    // the top right corner.
    const Vec2 size{900, 1000};
    // The card's own pointer target keeps a press on the card from closing the pop-up.
    engine::Node* panel = theme::MakeCard(root, names[i], {}, size)->GetNode()->Parent();
    *panels[i] = panel;
    *closes[i] = theme::MakeIconButton(panel, closeNames[i], nullptr, {size.x / 2 - 40, size.y / 2 - 40},
                                       theme::MinimumTouch, theme::Primary, "\u00D7");
    theme::MakeFittedLabel(panel, "Title", tier.title, theme::TitleSize, {0, 360}, {640, 120}, theme::Ink,
                           engine::TextAnchor::MiddleCenter);
    engine::Node* pic = engine::ui::CreateRect(panel, "Picture", {0, 80}, {320, 368});
    auto* image = pic->AddComponent<engine::Image>();
    image->sprite = theme::art::LeagueTier(tier.name);
    image->preserveAspect = true;
    image->raycastTarget = false;
    theme::MakeFittedLabel(panel, "Ranks", tier.ranks, theme::HeadingSize, {0, -190}, {760, 90}, theme::Secondary,
                           engine::TextAnchor::MiddleCenter);
    theme::MakeLabel(panel, "Detail", tier.detail, theme::BodySize, {0, -340}, {760, 200}, theme::InkMuted,
                     engine::TextAnchor::MiddleCenter);
    // All three start hidden; OpenRewardPanel shows the one asked for.
    panel->SetActive(false);
  }
}

}  // namespace

// Wires the panel's fields first and calls ChangeLeaguePanel last, because that call reads the tab
// images, both sprites and both tab panels.
void BuildLeaderboardPage(engine::Node* page) {
  engine::Node* node = engine::ui::CreateStretched(page, "LeaderboardPanel");
  node->AddComponent<engine::CanvasGroup>();
  auto* panel = node->AddComponent<LeaderboardPanel>();
  panel->AlwaysOpen = true;
  panel->ActiveOnStart = true;
  panel->rankGoldSprite = theme::art::RankBadge(theme::art::Medal::Gold);
  panel->rankSilverSprite = theme::art::RankBadge(theme::art::Medal::Silver);
  panel->rankBronzeSprite = theme::art::RankBadge(theme::art::Medal::Bronze);
  panel->prifileSprite = theme::art::PlayerMark();

  engine::Node* body = MakePageBody(node, "Body");
  theme::TabBar tabs = theme::MakeTabBar(body, "Tabs", {"برترین‌ها", "لیگ"}, {}, {984, 130});
  auto* tabsRect = engine::ui::RectOf(tabs.root);
  tabsRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  tabsRect->SetPivot({0.5f, 1});
  tabsRect->SetAnchoredPosition({0, -8});
  panel->leagueButton = tabs.tabs[0];
  panel->rewardsButton = tabs.tabs[1];
  panel->leagueButton->GetNode()->SetName("leagueButton");
  panel->rewardsButton->GetNode()->SetName("rewardsButton");
  panel->leagueImage = panel->leagueButton->GetComponent<engine::Image>();
  panel->rewardsImage = panel->rewardsButton->GetComponent<engine::Image>();
  // The two looks of a tab are taken from the new tab bar itself, which relies on MakeTabBar
  // drawing the first tab as chosen and the second as not chosen.
  panel->ONSprite = panel->leagueImage->sprite;
  panel->OFFSprite = panel->rewardsImage->sprite;

  // Covers the tab bar's offset of 8 and height of 130 and leaves a gap of 22. Both tab panels
  // fill the same rectangle below it, and one of them is active at a time.
  const float tabRoom = 160;
  panel->leaguePanel = engine::ui::CreateStretched(body, "leaguePanel", {0, 0}, {0, -tabRoom});
  panel->rewardsPanel = engine::ui::CreateStretched(body, "rewardsPanel", {0, 0}, {0, -tabRoom});

  // The player's own row, above the list.
  engine::Node* own = engine::ui::CreateRect(panel->leaguePanel, "playerEntry");
  auto* ownRect = engine::ui::RectOf(own);
  ownRect->SetAnchors({0, 1}, {1, 1});
  ownRect->SetPivot({0.5f, 1});
  ownRect->SetSizeDelta({0, LeaderboardPanel::kRowHeight});
  ownRect->SetAnchoredPosition({0, 0});
  panel->playerEntry = MakeLeaderboardRow(own, true);

  // The list begins 174 units below the panel's top: the own row's 150 and a gap of 24.
  ScrollList list = MakeScrollList(panel->leaguePanel, "LeagueList", {0, 0}, {0, -(LeaderboardPanel::kRowHeight + 24)});
  panel->content = list.content;
  auto* manager = list.root->AddComponent<AnimatedScrollManager>();
  manager->followScroll = false;
  panel->leagueScrollManager = manager;
  auto* virtualList = list.root->AddComponent<VirtualList>();
  virtualList->animator = manager;
  virtualList->spacing = 16;
  panel->list = virtualList;

  // The pop-up hangs on the page, beside the panel and not inside it, and must exist before the
  // tier cards that point to it.
  engine::Node* popupNode = engine::ui::CreateStretched(page, "Menu_LeagueReward");
  auto* reward = popupNode->AddComponent<Menu_LeagueReward>();
  BuildRewardPopup(reward);
  BuildRewardsTab(panel->rewardsPanel, reward, panel);
  panel->ChangeLeaguePanel(true);
}

}  // namespace Tarkamon::menu
