// One tile of the inventory grids: the item's icon, its rarity badge and the mark of the chosen (or equipped) item.
// A tap plays the sticker animation when the tile has one, then runs the tile's action. The tile's node carries an
// AnimatedScrollItem (it pops in when it comes into view); its first child holds what it shows.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace Tarkamon {
class SpriteSheetPlayer;
}

namespace Tarkamon::menu {

class InventoryItem : public engine::Component {
 public:
  engine::Node* usePanel = nullptr;
  engine::Node* useButton = nullptr;
  engine::Image* itemImage = nullptr;
  engine::Image* selectedImage = nullptr;
  engine::Image* rarityImage = nullptr;
  std::string ProductID;
  std::string Category;
  bool IsSelected = false;
  int siblingIndex = 0;
  std::function<void()> onClick;
  SpriteSheetPlayer* spriteSheetAnimation = nullptr;

  void Initialize(const std::string& productID, bool isSelected, const std::string& category, const std::string& rarity,
                  engine::SpritePtr icon, std::function<void()> clickAction);
  void SetSelected(bool value);
  void SetIndex(int index) { siblingIndex = index; }
  // The engine's tap on the tile.
  void OnPointerClick();
};

// A tile node under parent, of the given size, with its component (not yet initialised); an animated tile pops in
// when its scroll manager shows it.
InventoryItem* MakeInventoryTile(engine::Node* parent, engine::Vec2 size, bool animated = true);
// An empty slot of the sticker row.
engine::Node* MakeEmptySlot(engine::Node* parent, engine::Vec2 size);

// Lays the active children of parent out in rows of `columns` from the top right (reading order), and sizes
// parent's height to hold them (parent anchored at the top).
void LayoutGrid(engine::Node* parent, int columns, engine::Vec2 cell, float spacing, float top = 24);

// The grid of a single-choice tab: three columns of the standard tile. One or two items are shown as larger cards
// in one row, centred in the view, so that a short list does not sit as a small card at the top of an empty page.
struct GridShape {
  int columns = 3;
  engine::Vec2 cell;
  float top = 24;
};
GridShape SingleChoiceGrid(int count, float tile, float viewHeight);

}  // namespace Tarkamon::menu
