/*
 * Wires the tab buttons to one switching routine, ShowTab, and passes a request for fresh contents
 * on to the tabs. A tap ends with one tab open, its event sent, its button marked and the
 * highlight sliding to that button's x. Start loads the tabs before it shows the castles, so the
 * first tab opens on a build already begun.
 */
#include "screens/menu/inventory/inventory_panel.hpp"

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "screens/menu/inventory/inventory_sticker.hpp"
#include "screens/menu/inventory/inventory_tabs.hpp"
#include "screens/menu/scroll/page_frame.hpp"

namespace Tarkamon {

void Menu_InventoryPanel::Start() {
  if (emojiPanelButton) emojiPanelButton->onClick.AddListener([this] { EmojiPanel(); });
  if (flagbasePanelButton) flagbasePanelButton->onClick.AddListener([this] { FlagBasePanel(); });
  if (flagPanelButton) flagPanelButton->onClick.AddListener([this] { FlagPanel(); });
  if (castelPanelButton) castelPanelButton->onClick.AddListener([this] { CastelPanel(); });
  LoadInventory();
  // The null event keeps this first opening from being reported as a tap.
  ShowTab(menu_InventoryCastles, castelPanelButton, nullptr);
}

void Menu_InventoryPanel::LoadInventory() {
  // Counts requests, not finished loads: the icons may still be arriving when this method returns.
  ++loads;
  if (menu_InventoryCastles) menu_InventoryCastles->Init();
  if (menu_InventoryFlag) menu_InventoryFlag->Init();
  if (menu_InventoryFlagBase) menu_InventoryFlagBase->Init();
  if (menu_InventorySticker) menu_InventorySticker->InitAsync();
}

void Menu_InventoryPanel::ShowTab(UiView* tab, engine::Button* button, const char* event) {
  UiView* tabs[] = {menu_InventorySticker, menu_InventoryFlagBase, menu_InventoryFlag, menu_InventoryCastles};
  for (UiView* other : tabs)
    if (other && other != tab) other->Close();
  if (tab) tab->Open();
  activeTab = tab;
  if (event) menu::SendDesignEvent(event);
  if (highlightTab && button) highlightTab(button);
  if (tabsbackground && button) {
    engine::tween::Kill(tabsbackground);
    // The target is stored before the slide begins, so OnDisable knows where an interrupted slide
    // was to end.
    lastxpos = button->GetNode()->transform.localPosition.x;
    engine::tween::LocalMoveX(tabsbackground, lastxpos, 0.2f).SetEase(engine::tween::Ease::OutBack);
  }
  // The size is worked out again once the tab is open. The sticker tab is no Menu_InventorySingle,
  // so the cast gives null and it is passed over.
  if (auto* single = dynamic_cast<Menu_InventorySingle*>(tab)) single->RefreshSize();
}

void Menu_InventoryPanel::EmojiPanel() {
  ShowTab(menu_InventorySticker, emojiPanelButton, "Navigation:AssetsPanel:StickersTab:ClickOnTab");
}
void Menu_InventoryPanel::FlagBasePanel() {
  ShowTab(menu_InventoryFlagBase, flagbasePanelButton, "Navigation:AssetsPanel:FlagBasesTab:ClickOnTab");
}
void Menu_InventoryPanel::FlagPanel() {
  ShowTab(menu_InventoryFlag, flagPanelButton, "Navigation:AssetsPanel:FlagsTab:ClickOnTab");
}
void Menu_InventoryPanel::CastelPanel() {
  ShowTab(menu_InventoryCastles, castelPanelButton, "Navigation:AssetsPanel:CastlesTab:ClickOnTab");
}

// A highlight hidden in mid-slide is put at its end position, so the page does not come back with
// it between two buttons.
void Menu_InventoryPanel::OnDisable() {
  if (!tabsbackground) return;
  engine::tween::Kill(tabsbackground);
  tabsbackground->transform.localPosition.x = lastxpos;
}

}  // namespace Tarkamon
