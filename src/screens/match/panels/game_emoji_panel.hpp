// The sticker panel (a pop-up view): the local player's selected picture stickers (inventory items of category
// "sticker" that are selected, in inventory order) and the fixed text stickers "text_sticker_1", "text_sticker_2",
// … one per text slot. Tapping one sends it, shows it floating up on the player's side and closes the panel; the
// sticker button then stays disabled and half transparent for the cooldown, during which the panel does not open.
// A sticker id that is neither a text sticker nor one of the player's selected stickers is refused (logged),
// nothing is sent, and so is any sticker outside a running match. What the server refuses is taken back off the
// screen (StickerSpawner::SpawnSent). Picture slots without an item are removed; a text slot whose asset is missing
// is hidden.
#pragma once

#include <string>
#include <vector>

#include "content/catalogue/item_assets.hpp"
#include "engine/core/node.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Tarkamon::scene {

class Game_EmojiPanel : public UiView {
 public:
  engine::Button* showStickerPanelButton = nullptr;
  engine::Button* closeStickerPanelButton = nullptr;
  engine::Node* stickerPanel = nullptr;      // picture slots
  engine::Node* textStickerPanel = nullptr;  // text slots

  void Initialize() override;
  void ShowStickerPanel();
  void OnStickerClicked(const std::string& productId, const TemplatePtr& sticker);

  // The ids the slots were set up with, in slot order (picture slots first).
  const std::vector<std::string>& SlotIds() const { return slotIds; }
  bool TextSlotsLoaded() const { return textSlotsLoaded; }

 private:
  void SetUpPictureSlots();
  void SetUpSlot(engine::Button* slot, engine::Image* icon, const std::string& productId,
                 const std::shared_ptr<StickerSO>& sticker);
  bool MaySend(const std::string& productId) const;

  std::vector<std::string> slotIds;
  bool textSlotsLoaded = false;
};

}  // namespace Tarkamon::scene
