/*
 * Builds inventory tiles, fills them with an item's data and arranges them in a grid.
 * MakeInventoryTile creates the nodes and the component, Initialize then gives it the item and its
 * action, and LayoutGrid places the tiles once they are under their parent. SingleChoiceGrid picks
 * the columns, cell size and top margin to hand to LayoutGrid for short and long lists. A tap
 * travels from the card's button to OnPointerClick and on to the stored action.
 */
#include "screens/menu/inventory/inventory_item.hpp"

#include <algorithm>

#include "content/catalogue/rarity_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/scroll/animated_scroll_item.hpp"
#include "ui/motion/sprite_sheet_player.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu {
namespace {

engine::Image* Picture(engine::Node* parent, const char* name, engine::Vec2 position, engine::Vec2 size) {
  return theme::MakePicture(parent, name, nullptr, position, size);
}

}  // namespace

InventoryItem* MakeInventoryTile(engine::Node* parent, engine::Vec2 size, bool animated) {
  engine::Node* tile = engine::ui::CreateRect(parent, "InventoryItem", {}, size);
  auto* item = tile->AddComponent<InventoryItem>();
  if (animated) tile->AddComponent<AnimatedScrollItem>();
  engine::Node* content = engine::ui::CreateStretched(tile, "Content");
  // MakeCard returns a component on a child of the card, so the card itself is that node's parent.
  // The stretch below replaces the 100 by 100 size with an 8 unit margin on each side: a 300 tile
  // gets a 284 card.
  engine::Node* card = theme::MakeCard(content, "Card", {}, {100, 100})->GetNode()->Parent();
  engine::ui::RectOf(card)->Stretch({8, 8}, {-8, -8});
  auto* button = card->AddComponent<engine::Button>();
  button->onClick.AddListener([item] { item->OnPointerClick(); });
  // Everything on the card is placed against its edges, so that a grid may grow or shrink the tile later.
  item->itemImage = Picture(card, "itemImage", {}, {});
  auto* picture = engine::ui::RectOf(item->itemImage->GetNode());
  // The picture spans 0.7 of a standard tile (300, its card 284).
  constexpr float kInset = (1 - 0.7f * 300 / 284) / 2;
  // The inset is about 0.13 of the card on each side, leaving 0.74 of 284, or 210 units. With a
  // zero size delta the anchors alone set the size, so the picture scales with the tile.
  picture->SetAnchors({kInset, kInset}, {1 - kInset, 1 - kInset});
  picture->SetSizeDelta({});
  picture->SetAnchoredPosition({});
  item->rarityImage = Picture(card, "rarityImage", {}, {});
  // The centre is 36 units in from the top left corner and half the badge is 32, which leaves a
  // gap of 4 to each edge.
  engine::ui::RectOf(item->rarityImage->GetNode())->Place({0, 1}, {0.5f, 0.5f}, {36, -36}, {64, 64});
  item->selectedImage = Picture(card, "selectedImage", {}, {});
  engine::ui::RectOf(item->selectedImage->GetNode())->Place({1, 0}, {0.5f, 0.5f}, {-36, 36}, {68, 68});
  item->selectedImage->sprite = theme::art::OwnedMark();
  item->selectedImage->GetNode()->SetActive(false);
  return item;
}

engine::Node* MakeEmptySlot(engine::Node* parent, engine::Vec2 size) {
  engine::Node* slot = engine::ui::CreateRect(parent, "EmptySlot", {}, size);
  auto* image = slot->AddComponent<engine::Image>();
  image->sprite = theme::art::EmptySlot();
  // An empty slot has no action, so it lets touches pass through.
  image->raycastTarget = false;
  return slot;
}

void InventoryItem::Initialize(const std::string& productID, bool isSelected, const std::string& category,
                               const std::string& rarity, engine::SpritePtr icon, std::function<void()> clickAction) {
  ProductID = productID;
  Category = category;
  onClick = std::move(clickAction);
  if (itemImage) itemImage->sprite = std::move(icon);
  if (rarityImage) {
    RarityManager* manager = RarityManager::Instance();
    rarityImage->sprite = manager ? manager->GetRarity(rarity) : nullptr;
    // A rarity without a sprite hides the badge, and a later call with a known one shows it again.
    rarityImage->GetNode()->SetActive(rarityImage->sprite != nullptr);
  }
  // Searched once, here, and for stickers only: a player added below the tile after this call is
  // not found, and other categories play nothing on a tap.
  spriteSheetAnimation = category == "sticker" ? GetNode()->GetComponentInChildren<SpriteSheetPlayer>(true) : nullptr;
  SetSelected(isSelected);
}

void InventoryItem::SetSelected(bool value) {
  IsSelected = value;
  if (selectedImage) selectedImage->GetNode()->SetActive(value);
}

void InventoryItem::OnPointerClick() {
  if (spriteSheetAnimation) spriteSheetAnimation->Play();
  if (onClick) onClick();
}

// Needs at least one column, since the row and column come from dividing by it. Positions are
// measured from the parent's top centre. With three 300 wide cells and a spacing of 20 the row is
// 940 wide, right is 470, and the centres fall at 320, 0 and -320.
void LayoutGrid(engine::Node* parent, int columns, engine::Vec2 cell, float spacing, float top) {
  auto* rect = parent->GetComponent<engine::RectTransform>();
  const float width = rect ? rect->Width() : 984;
  const float rowWidth = columns * cell.x + (columns - 1) * spacing;
  const float right = rowWidth / 2;
  int i = 0;
  for (const auto& child : parent->Children()) {
    // Hidden children take no cell, so the grid closes up around them; lay it out again after
    // showing or hiding one.
    if (!child->ActiveSelf()) continue;
    auto* r = child->GetComponent<engine::RectTransform>();
    if (!r) continue;
    const int row = i / columns, col = i % columns;
    r->SetAnchors({0.5f, 1}, {0.5f, 1});
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition(
        {right - cell.x / 2 - col * (cell.x + spacing), -(top + cell.y / 2 + row * (cell.y + spacing))});
    ++i;
  }
  (void)width;
  // Rounds up: 4 items in 3 columns give (4 + 2) / 3 = 2 rows. The height adds 48 units of room
  // below the last row.
  const int rows = (i + columns - 1) / columns;
  if (rect) rect->SetSizeDelta({rect->SizeDelta().x, top + rows * (cell.y + spacing) + 48});
}

GridShape SingleChoiceGrid(int count, float tile, float viewHeight) {
  if (count > 2) return {3, {tile, tile}, 24};
  // The largest cards that two (or one) fit across the page with room to spare; never smaller than the standard.
  const float size = std::max(tile, count == 2 ? 1.4f * tile : 1.6f * tile);
  // A count of zero still gives one column, which keeps LayoutGrid's division valid. Two 300 tiles
  // become 420, and in a view of 1200 the top is (1200 - 420) / 2 = 390; a view too short for that
  // keeps the margin of 24.
  return {std::max(count, 1), {size, size}, std::max(24.f, (viewHeight - size) / 2)};
}

}  // namespace Tarkamon::menu
