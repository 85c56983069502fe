/*
 * Assembles the inventory page in code and hands the finished nodes to the components that run it.
 * BuildInventoryPage makes the panel and its body first, since the tab bar and the tab pages hang
 * from the body and each tab keeps the panel as its loader. The three single-choice tabs share one
 * template, while the sticker tab has its own builder for its two grids and its pop-over. The
 * panel receives pointers to every tab button and tab page, so a tab added here must be wired
 * there as well.
 */
#include "screens/menu/inventory/inventory_page.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/inventory/inventory_panel.hpp"
#include "screens/menu/inventory/inventory_preview.hpp"
#include "screens/menu/inventory/inventory_sticker.hpp"
#include "screens/menu/inventory/inventory_tabs.hpp"
#include "screens/menu/scroll/animated_scroll_manager.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu {
namespace {

using engine::Vec2;

// The tab bar starts 8 units down and is 130 high, so it ends at 138; the remaining 32 units
// separate it from the tab's contents.
constexpr float kTabRoom = 170;

engine::Node* TabNode(engine::Node* body, const char* name) {
  engine::Node* node = engine::ui::CreateStretched(body, name, {0, 0}, {0, -kTabRoom});
  // A group on the tab's root lets the whole tab change opacity as one.
  node->AddComponent<engine::CanvasGroup>();
  return node;
}

// Both anchors are the same point, so the size delta is the plain size and the position is the
// pivot's offset from that point. Anchor and pivot {1, 1} with x = -SafeMargin put a node's top
// right corner one margin in from the parent's right edge.
void Anchor(engine::Node* node, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  auto* r = engine::ui::RectOf(node);
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(position);
}

// Tab must offer Config() and the loader, content, scrollManager, itemCount and loading members.
// Config() is called straight after the component is added, so its answer must not depend on
// anything set later in this function.
template <class Tab>
Tab* BuildSingleTab(engine::Node* body, const char* name, const char* countCaption, Menu_InventoryPanel* panel) {
  engine::Node* node = TabNode(body, name);
  auto* tab = node->AddComponent<Tab>();
  tab->loader = panel;
  float top = 0;
  // Without a count the caption is not used, itemCount is not assigned and the list starts at the
  // tab's top. With one, the list starts 96 units down: 80 for the labels and 16 of space.
  if (tab->Config().showsCount) {
    theme::MakeFittedLabel(node, "countCaption", countCaption, theme::BodySize, {}, {500, 80}, theme::OnDark);
    // The node is found by the name given on the line before, so the two names must stay the same.
    // The caption stands at the right and the number at the left, following the right-to-left
    // text.
    Anchor(node->Find("countCaption"), {1, 1}, {1, 1}, {-theme::SafeMargin, 0}, {500, 80});
    tab->itemCount = theme::MakeFittedLabel(node, "itemCount", "", theme::HeadingSize, {}, {300, 80}, theme::Gold,
                                            engine::TextAnchor::MiddleLeft);
    Anchor(tab->itemCount->GetNode(), {0, 1}, {0, 1}, {theme::SafeMargin, 0}, {300, 80});
    top = 96;
  }
  ScrollList list = MakeScrollList(node, "Grid", {0, 0}, {0, -top});
  tab->content = list.content;
  tab->scrollManager = list.root->AddComponent<AnimatedScrollManager>();
  engine::Node* loading = engine::ui::CreateRect(node, "loading", {}, {160, 160});
  loading->AddComponent<engine::Image>()->sprite = art::Circle(160, theme::Scrim);
  // The loading sign ignores touches, so it does not block the list beneath it.
  loading->GetComponent<engine::Image>()->raycastTarget = false;
  engine::Node* spinner = engine::ui::CreateRect(loading, "Spinner", {}, {120, 120});
  auto* ring = spinner->AddComponent<engine::Image>();
  // The path runs clockwise from the top of the circle round to its left side, three quarters of a
  // ring; the gap is what makes its turning visible.
  ring->sprite = art::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">)"
                              R"(<path d="M60 10 A50 50 0 1 1 10 60" fill="none" stroke="#f2b533" stroke-width="14")"
                              R"( stroke-linecap="round"/></svg>)",
                              "inventory spinner");
  ring->raycastTarget = false;
  loading->SetActive(false);
  tab->loading = loading;
  return tab;
}

Menu_InventorySticker* BuildStickerTab(engine::Node* body, Menu_InventoryPanel* panel) {
  engine::Node* node = TabNode(body, "Menu_InventorySticker");
  auto* tab = node->AddComponent<Menu_InventorySticker>();
  tab->loader = panel;
  // The tab's background: a press on it puts a lifted sticker back.
  auto* backdrop = engine::ui::CreateStretched(node, "backgroundCloseButton")->AddComponent<engine::Image>();
  // Fully transparent, but still an image, so that presses have something to land on.
  backdrop->color = {0, 0, 0, 0};
  tab->backgroundCloseButton = backdrop->GetNode()->AddComponent<engine::Button>();

  theme::MakeFittedLabel(node, "countCaption", "استیکرهای شما", theme::BodySize, {}, {500, 80}, theme::OnDark);
  Anchor(node->Find("countCaption"), {1, 1}, {1, 1}, {-theme::SafeMargin, 0}, {500, 80});
  tab->itemCount = theme::MakeFittedLabel(node, "itemCount", "", theme::HeadingSize, {}, {300, 80}, theme::Gold,
                                          engine::TextAnchor::MiddleLeft);
  Anchor(tab->itemCount->GetNode(), {0, 1}, {0, 1}, {theme::SafeMargin, 0}, {300, 80});

  // Two rows of tiles, 20 units between them and 40 to spare: a tile of 200 would give 460.
  const float rowHeight = 2 * Menu_InventorySticker::kTile + 20 + 40;
  engine::Node* row = engine::ui::CreateRect(node, "upGridPanel");
  Anchor(row, {0.5f, 1}, {0.5f, 1}, {0, -96}, {984, rowHeight});
  auto* rowBack = row->AddComponent<engine::Image>();
  rowBack->sprite = art::RoundedRect(96, 96, theme::CardRadius, theme::BackgroundDeep);
  // Slicing keeps the corners of the 96 unit picture round when it is stretched over the wide row.
  rowBack->type = engine::Image::Type::Sliced;
  // Otherwise the row's backing would take presses between the stickers that are meant for the
  // backdrop button.
  rowBack->raycastTarget = false;
  tab->upContent = engine::ui::CreateRect(row, "upContent");
  Anchor(tab->upContent, {0.5f, 1}, {0.5f, 1}, {0, -4}, {984, rowHeight});

  // The lower list begins below the labels (96) and the row, with a gap of 32. A change to either
  // height moves it too.
  ScrollList list = MakeScrollList(node, "downGridPanel", {0, 0}, {0, -(96 + rowHeight + 32)});
  tab->downContent = list.content;
  tab->downContent->SetName("downContent");
  // The lower list has its own group, so its opacity can change apart from the row above.
  tab->downCanvasGroup = list.root->AddComponent<engine::CanvasGroup>();

  // A bare node without a picture: it only marks a place, 40 units below the middle of the tab's
  // top edge.
  tab->useWaitPosition = engine::ui::CreateRect(node, "useWaitPosition", {}, {10, 10});
  Anchor(tab->useWaitPosition, {0.5f, 1}, {0.5f, 0.5f}, {0, -40}, {10, 10});

  // The pop-over: the lifted sticker's picture area and the use button below it.
  tab->usePanel = engine::ui::CreateRect(node, "usePanel", {}, {320, 470});
  // As with the tiles, the card is the parent of the node that MakeCard's result sits on. It spans
  // 210 to -90 around the panel's centre and the button -95 to -225, so both fit in the height of
  // 470 without touching.
  engine::Node* area = theme::MakeCard(tab->usePanel, "useImagePanel", {0, 60}, {300, 300})->GetNode()->Parent();
  tab->useImagePanel = area;
  tab->useButton =
      theme::MakeButton(tab->usePanel, "useButton", "استفاده", theme::ButtonKind::Primary, {0, -160}, {300, 130});
  tab->usePanel->SetActive(false);
  return tab;
}

}  // namespace

void BuildInventoryPage(engine::Node* page) {
  engine::Node* node = engine::ui::CreateStretched(page, "Menu_InventoryPanel");
  node->AddComponent<engine::CanvasGroup>();
  auto* panel = node->AddComponent<Menu_InventoryPanel>();
  panel->AlwaysOpen = true;
  panel->ActiveOnStart = true;
  engine::Node* body = MakePageBody(node, "Body");

  // The order of these captions fixes the meaning of each index: the button pointers and the node
  // names below must follow it.
  theme::TabBar tabs = theme::MakeTabBar(
      body, "Tabs", {"قلعه‌ها", "پرچم‌ها", "پایه‌ها", "استیکرها"}, {}, {984, 130});
  Anchor(tabs.root, {0.5f, 1}, {0.5f, 1}, {0, -8}, {984, 130});
  panel->castelPanelButton = tabs.tabs[0];
  panel->flagPanelButton = tabs.tabs[1];
  panel->flagbasePanelButton = tabs.tabs[2];
  panel->emojiPanelButton = tabs.tabs[3];
  const char* names[] = {"castelPanelButton", "flagPanelButton", "flagbasePanelButton", "emojiPanelButton"};
  for (size_t i = 0; i < tabs.tabs.size(); ++i) tabs.tabs[i]->GetNode()->SetName(names[i]);
  // The closure keeps its own copy of the tab bar, because the local one ends with this function,
  // and it is mutable so that SelectTab can change that copy. A button that is not in the bar
  // changes nothing.
  panel->highlightTab = [bar = tabs](engine::Button* button) mutable {
    for (size_t i = 0; i < bar.tabs.size(); ++i)
      if (bar.tabs[i] == button) theme::SelectTab(bar, i);
  };
  auto* highlight = engine::ui::CreateImage(tabs.root, "tabsbackground", theme::Gold, {0, -76}, {200, 10});
  highlight->raycastTarget = false;
  panel->tabsbackground = highlight->GetNode();
  // The underline and lastxpos both start at the first tab's x, so the stored position agrees with
  // what is on screen before the first switch.
  panel->lastxpos = tabs.tabs[0]->GetNode()->transform.localPosition.x;
  panel->tabsbackground->transform.localPosition.x = panel->lastxpos;

  panel->menu_InventoryCastles = BuildSingleTab<Menu_InventoryCastles>(body, "Menu_InventoryCastles", "", panel);
  panel->menu_InventoryFlag =
      BuildSingleTab<Menu_InventoryFlag>(body, "Menu_InventoryFlag", "پرچم‌های شما", panel);
  panel->menu_InventoryFlagBase =
      BuildSingleTab<Menu_InventoryFlagBase>(body, "Menu_InventoryFlagBase", "پایه‌های شما", panel);
  panel->menu_InventorySticker = BuildStickerTab(body, panel);

  // The preview goes under the page, beside the panel and not inside it, so the panel's canvas
  // group does not affect it.
  MakeInventoryPreview(page);
}

}  // namespace Tarkamon::menu
