// The inventory page: four tabs (stickers, flag bases, flags, castles) over the player's owned cosmetics, with a
// highlight that slides under the active tab button. LoadInventory rebuilds all four from the session inventory
// (at start, and after the shop re-fetched it following a purchase). The panel switches its tabs itself (each
// tab opens and closes as a view) so that a tab never closes the menu's other views.
#pragma once

#include <functional>

#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace Tarkamon {

class Menu_InventoryCastles;
class Menu_InventoryFlag;
class Menu_InventoryFlagBase;
class Menu_InventorySticker;

class Menu_InventoryPanel : public UiView {
 public:
  Menu_InventoryFlagBase* menu_InventoryFlagBase = nullptr;
  Menu_InventoryFlag* menu_InventoryFlag = nullptr;
  Menu_InventoryCastles* menu_InventoryCastles = nullptr;
  Menu_InventorySticker* menu_InventorySticker = nullptr;
  engine::Button* emojiPanelButton = nullptr;
  engine::Button* flagbasePanelButton = nullptr;
  engine::Button* flagPanelButton = nullptr;
  engine::Button* castelPanelButton = nullptr;
  engine::Node* tabsbackground = nullptr;
  float lastxpos = 0;
  // Shows a tab button as the active one (the tab bar's look); set by the page's builder.
  std::function<void(engine::Button*)> highlightTab;

  void LoadInventory();
  void EmojiPanel();
  void FlagBasePanel();
  void FlagPanel();
  void CastelPanel();
  UiView* ActiveTab() const { return activeTab; }
  size_t Loads() const { return loads; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void ShowTab(UiView* tab, engine::Button* button, const char* event);
  UiView* activeTab = nullptr;
  size_t loads = 0;
};

}  // namespace Tarkamon
