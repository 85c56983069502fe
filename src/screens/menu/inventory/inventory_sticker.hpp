// The sticker tab: a row of eight places (the equipped stickers, then empty slots) above the grid of owned
// stickers. Tapping an owned sticker lifts it into a pop-over with the use button. Using it equips it in the
// first empty slot; with the row full, the sticker waits above the row and the next tap on an equipped sticker
// swaps the two (a 0.2 s flight). A press outside the pop-over, or on the tab's background, puts the lifted sticker
// back where it was. Equip and swap requests are sent without waiting; the session inventory follows the screen.
#pragma once

#include <vector>

#include "engine/async/routine.hpp"
#include "engine/core/math.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class CanvasGroup;
class Component;
class Node;
class Text;
}  // namespace engine

namespace Tarkamon {

namespace menu {
class InventoryItem;
}

class Menu_InventorySticker : public UiView {
 public:
  static constexpr int kSlots = 8;
  static constexpr float kTile = 210;

  engine::Node* usePanel = nullptr;
  engine::Node* useWaitPosition = nullptr;
  engine::Button* useButton = nullptr;
  engine::Button* backgroundCloseButton = nullptr;
  engine::Node* useImagePanel = nullptr;
  std::vector<menu::InventoryItem*> stickers;
  std::vector<engine::Component*> stickersAnimator;
  std::vector<engine::Node*> emptyStickers;
  engine::Text* itemCount = nullptr;
  engine::CanvasGroup* downCanvasGroup = nullptr;
  bool downGridPanel = true;  // the owned grid's layout is on
  bool upGridPanel = true;    // the equipped row's layout is on
  engine::Node* downContent = nullptr;
  engine::Node* upContent = nullptr;
  menu::InventoryItem* currentItem = nullptr;
  bool isUsingSticker = false;
  engine::Vec3 currentItemStart{};
  bool isProcessing = false;
  engine::Component* loader = nullptr;  // runs the build while the tab is hidden

  void InitAsync();
  void OnItemClicked(menu::InventoryItem* tile);
  void OnUseSticker();
  engine::RoutineHandle SwapStickers(menu::InventoryItem* active, menu::InventoryItem* target);
  void ReturnItem();

  bool IsEquipped(const menu::InventoryItem* tile) const;
  std::vector<menu::InventoryItem*> Equipped() const;

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void FadeOwned(float alpha);
  void HidePopOver();
  unsigned generation = 0;
};

}  // namespace Tarkamon
