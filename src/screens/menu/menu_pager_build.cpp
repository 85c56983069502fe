/*
 * Builds the swipeable pages of the menu and the bottom bar that jumps between them. Two parallel
 * tables drive it: a page's index picks its names and icon, its builder, its place on the strip,
 * its button and the argument of GoToPage. Pager makes the viewport with its MenuSlider, then the
 * strip and its pages, then the bar, filling the slider's fields on the way. The scene passes the
 * returned slider on to the builder of the top bar and home page.
 */
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/inventory/inventory_page.hpp"
#include "screens/menu/leaderboard/leaderboard_page.hpp"
#include "screens/menu/menu_art.hpp"
#include "screens/menu/menu_build.hpp"
#include "screens/menu/pager/drag_redirector.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/shop/shop_page.hpp"
#include "ui/art/art.hpp"
#include "ui/layout/horizontal_layout.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu::build {
namespace {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

constexpr float kPageWidth = theme::ReferenceWidth;
constexpr float kBottomBarHeight = 210;

struct PageInfo {
  const char* node;
  const char* title;
  engine::SpritePtr (*icon)();
  // The button's node name is also a lookup key: the scene's effects search for "AssetsPageButton"
  // by name and fall back to the profile button when it is not found.
  const char* button;
};
const PageInfo kPages[] = {{"ShopPage", "فروشگاه", menu_art::ShopIcon, "ShopPageButton"},
                           {"AssetsPage", "دارایی‌ها", menu_art::AssetsIcon, "AssetsPageButton"},
                           {"HomePage", "خانه", menu_art::HomeIcon, "HomePageButton"},
                           {"LeaderboardPage", "رده‌بندی", menu_art::LeagueIcon, "LeaderboardPageButton"}};

// Indexed like kPages, so both tables must keep the same order and length. A null entry skips the
// whole build step, drag redirectors and title included, and leaves that page's node empty here.
void (*const kPageBuilders[])(Node*) = {BuildShopPage, BuildInventoryPage, nullptr, BuildLeaderboardPage};

}  // namespace

MenuSlider* Pager(Node* canvas) {
  // The viewport fills the screen; the strip holds the four pages side by side, page 0 on the left. The strip's
  // pivot is the centre of page 0, so its local x is minus the local x of the page shown.
  Node* viewportNode = ui::CreateStretched(canvas, "Pager");
  viewportNode->AddComponent<engine::Image>()->color = {0, 0, 0, 0};  // takes the drags between the controls
  viewportNode->AddComponent<engine::RectMask2D>();
  auto* slider = viewportNode->AddComponent<MenuSlider>();
  slider->viewport = ui::RectOf(viewportNode);
  slider->ActiveOnStart = true;

  const int count = static_cast<int>(std::size(kPages));
  Node* strip = ui::CreateRect(viewportNode, "Content", {0, 0}, {kPageWidth * count, theme::ReferenceHeight});
  auto* stripRect = ui::RectOf(strip);
  // Anchored to the viewport's top and bottom, so a height delta of 0 means full height, while the
  // width stays fixed at one page width per page.
  stripRect->SetAnchors({0.5f, 0}, {0.5f, 1});
  stripRect->SetPivot({0.5f / static_cast<float>(count), 0.5f});
  stripRect->SetSizeDelta({kPageWidth * static_cast<float>(count), 0});
  stripRect->SetAnchoredPosition({0, 0});
  slider->content = stripRect;

  for (int i = 0; i < count; ++i) {
    Node* page = ui::CreateRect(strip, kPages[i].node);
    auto* rect = ui::RectOf(page);
    rect->SetAnchors({0, 0}, {0, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({kPageWidth, 0});
    // Measured from the strip's left edge to the page's centre: page 2 lies at 2.5 widths. The
    // strip's pivot is at 0.5 widths, so moving the strip by -2 widths centres that page.
    rect->SetAnchoredPosition({kPageWidth * (static_cast<float>(i) + 0.5f), 0});
    if (auto build = kPageBuilders[i]) {
      // The builder must run first: the search for lists and the test for an empty page both look
      // at what it made.
      build(page);
      // Lists inside a page share their drags with the pager.
      for (engine::ScrollRect* list : page->GetComponentsInChildren<engine::ScrollRect>(true))
        if (!list->GetNode()->GetComponent<DragRedirector>())
          list->GetNode()->AddComponent<DragRedirector>()->menuSlider = slider;
      // Until its page is built, the title tells the player where they are.
      if (page->ChildCount() == 0)
        theme::MakeFittedLabel(page, "Title", kPages[i].title, theme::TitleSize, {0, 560}, {800, 120}, theme::OnDark,
                               engine::TextAnchor::MiddleCenter);
    }
  }
  strip->transform.localPosition.x = -kPageWidth * MenuSlider::kHome;

  // --- Bottom bar: one button per page, the chosen one wider with its label.
  Node* bar = ui::CreateRect(canvas, "BottomBar", {0, 0}, {0, kBottomBarHeight});
  auto* barRect = ui::RectOf(bar);
  barRect->SetAnchors({0, 0}, {1, 0});
  barRect->SetPivot({0.5f, 0});
  barRect->SetSizeDelta({0, kBottomBarHeight});
  barRect->SetAnchoredPosition({0, 0});
  auto* barImage = bar->AddComponent<engine::Image>();
  barImage->sprite = art::RoundedRect(96, 96, 40, theme::BackgroundDeep);
  barImage->type = engine::Image::Type::Sliced;
  Node* row = ui::CreateRect(bar, "Buttons", {0, 10}, {1000, 170});
  // The row stays inactive while it is filled and is switched on after the loop, when the layout
  // has all its buttons.
  row->SetActive(false);
  auto* layout = row->AddComponent<HorizontalLayout>();
  layout->padding = 40;
  for (int i = 0; i < count; ++i) {
    const bool chosen = i == MenuSlider::kHome;
    engine::Button* b = ui::CreateButton(row, kPages[i].button, {1, 1, 1, 1}, {0, 0}, {chosen ? 260.f : 150.f, 150});
    auto* image = b->GetComponent<engine::Image>();
    image->sprite = art::RoundedRect(96, 96, 40, theme::Background);
    image->type = engine::Image::Type::Sliced;
    engine::Image* icon = ui::CreateImage(b->GetNode(), "Icon", {1, 1, 1, 1}, {0, 14}, {96, 96});
    icon->sprite = kPages[i].icon();
    icon->raycastTarget = false;
    engine::Text* label = theme::MakeFittedLabel(b->GetNode(), "Label", kPages[i].title, theme::CaptionSize, {0, -52},
                                                 {240, 44}, theme::OnDark, engine::TextAnchor::MiddleCenter);
    // The label is 240 wide and a button that is not chosen only 150, so only the chosen one has
    // room for it.
    label->GetNode()->SetActive(chosen);
    // The scale comes on top of the width: the chosen button appears 260 × 1.2 = 312 wide, the
    // others 150 × 0.9 = 135.
    const float s = chosen ? 1.2f : 0.9f;
    b->GetNode()->transform.localScale = {s, s, 1};
    if (chosen) icon->GetNode()->transform.localScale = {1.1f, 1.1f, 1};
    // Pushed in page order, so an index into pagesBtns is also a page index.
    slider->pagesBtns.push_back(ui::RectOf(b->GetNode()));
    // The index is captured by value, so each button keeps its own page.
    b->onClick.AddListener([slider, i] { slider->GoToPage(i); });
  }
  row->SetActive(true);
  return slider;
}

}  // namespace Tarkamon::menu::build
