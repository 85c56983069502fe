/*
 * Decides the kind and height of each row in the shop's column and builds the nodes inside a new
 * row. A row's data goes through RowKind to a kind, and MakeShopRow turns that kind into a header,
 * a pack card, a section title or a line of tiles. Texts start empty and most pictures unset,
 * because a row is reused for other data of its kind and the binding fills it each time. The
 * binding finds the parts in the node tree, so the node names and their nesting must stay in step
 * with it. PackCellPositions supplies the places for a pack's cells, which MakePack leaves
 * unplaced.
 */
#include "screens/menu/shop/shop_rows.hpp"

#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu {
namespace {

void MakeHeader(engine::Node* row) {
  engine::Node* card = engine::ui::CreateStretched(row, "headerPanel", {theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
  auto* frame = card->AddComponent<engine::Image>();
  frame->sprite = theme::art::PackFrame("special");
  frame->type = engine::Image::Type::Sliced;
  frame->raycastTarget = false;
  // Inset by 16 on each side, so the frame stays visible round the picture.
  engine::Node* pic = engine::ui::CreateStretched(card, "image", {16, 16}, {-16, -16});
  auto* image = pic->AddComponent<engine::Image>();
  image->raycastTarget = false;
  // The title sits on a paper plate in the middle of the banner, so it reads over any picture.
  engine::Node* plate = theme::MakeCard(card, "titlePlate", {0, 0}, {440, 112})->GetNode()->Parent();
  plate->GetComponent<engine::Image>()->raycastTarget = false;  // the column scrolls by drags over it
  theme::MakeFittedLabel(plate, "Title", "", theme::HeadingSize, {}, {400, 96}, theme::Ink,
                         engine::TextAnchor::MiddleCenter);
}

void MakePack(engine::Node* row) {
  engine::Node* card = engine::ui::CreateStretched(row, "packPanel", {theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
  auto* frame = card->AddComponent<engine::Image>();
  frame->type = engine::Image::Type::Sliced;
  frame->raycastTarget = false;
  // Up to four contents; the binding places their cells for the number of contents.
  engine::Node* holder = engine::ui::CreateRect(card, "holder", {-178, 0}, {432, 480});
  for (int i = 0; i < 4; ++i) {
    // All four slots are made at the same spot, whatever the pack holds, so one row can serve
    // packs with different numbers of contents.
    engine::Node* slot = engine::ui::CreateRect(holder, "item" + std::to_string(i), {}, {kPackCell, kPackCell});
    auto* image = slot->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    // What the content gives, under its picture on a dark plate that reads on every pack's colour.
    const engine::Vec2 below{0, -kPackCell / 2 - 33};
    // The plate's centre is at -160 / 2 - 33 = -113 and it is 50 high, so it covers -88 to -138,
    // starting 8 below the cell. PackCellPositions relies on that 138; change both together.
    engine::Node* plate = engine::ui::CreateRect(slot, "countPlate", below, {128, 50});
    auto* back = plate->AddComponent<engine::Image>();
    back->sprite = art::RoundedRect(96, 50, 25, theme::BackgroundDeep);
    back->type = engine::Image::Type::Sliced;
    back->raycastTarget = false;
    // A sibling of the plate at the same offset, made after it so that the number is drawn on top.
    theme::MakeFittedLabel(slot, "count", "", theme::NumberSize, below, {120, 60}, theme::OnDark,
                           engine::TextAnchor::MiddleCenter);
  }
  engine::Node* tile = engine::ui::CreateRect(card, "Tile", {300, 0}, {330, 420});
  MakeShopTile(tile, true);
}

void MakeSection(engine::Node* row) {
  engine::Node* bar = engine::ui::CreateStretched(row, "section", {theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
  theme::MakeFittedLabel(bar, "Title", "", theme::HeadingSize, {}, {900, 100}, theme::OnDark);
  auto* line = engine::ui::CreateImage(bar, "Rule", theme::Gold, {0, -50}, {984, 6});
  line->raycastTarget = false;
}

void MakeTiles(engine::Node* row, bool cosmetic) {
  // The tiles share the width between the two margins equally. With three tiles, for example,
  // their centres would lie at +width, 0 and -width.
  const float width = (theme::ReferenceWidth - 2 * theme::SafeMargin) / static_cast<float>(kTilesPerRow);
  for (size_t i = 0; i < kTilesPerRow; ++i) {
    // Reading order: the first tile on the right.
    const float x = (theme::ReferenceWidth / 2 - theme::SafeMargin) - width * (static_cast<float>(i) + 0.5f);
    engine::Node* tile = engine::ui::CreateRect(row, "Tile" + std::to_string(i), {x, 0}, {width, 420});
    MakeShopTile(tile, cosmetic);
  }
}

}  // namespace

// In two rows the upper cells reach from 140 + 100 = 240 down to 140 - 138 = 2, the lower from
// -102 + 100 = -2 down to -240. That fills the holder's 480 with 4 between the rows. A single row
// at 19 spans 119 to -119. Sideways, 108 leaves 16 between two displays 200 wide.
std::vector<engine::Vec2> PackCellPositions(size_t count) {
  // A cell's display reaches 100 above its centre and its plate 138 below: the rows are centred on the card by that.
  const float across = 108, up = 140, down = -102, single = 19;
  switch (count) {
    case 0:
      return {};
    case 1:
      return {{0, single}};
    case 2:
      return {{across, single}, {-across, single}};
    case 3:
      return {{across, up}, {-across, up}, {0, down}};
    // Larger counts also get four places, matching the four slots of MakePack, so a caller must
    // not index the result by its own count.
    default:
      return {{across, up}, {-across, up}, {across, down}, {-across, down}};
  }
}

int RowKind(const ShopRow& row) {
  switch (row.kind) {
    case ShopRow::Kind::Header:
      return kHeaderRow;
    case ShopRow::Kind::Pack:
      return kPackRow;
    case ShopRow::Kind::Section:
      return kSectionRow;
    case ShopRow::Kind::Products:
      // Currency and cosmetic tiles are built differently by MakeShopTile, so they need separate
      // kinds; with a shared one, a reused row could hold the wrong sort of tile.
      return IsCurrency(row.category) ? kCurrencyTilesRow : kCosmeticTilesRow;
  }
  return kHeaderRow;
}

float RowHeight(const ShopRow& row) {
  switch (row.kind) {
    case ShopRow::Kind::Header:
      return Menu_ShopPanel::kHeaderHeight;
    case ShopRow::Kind::Pack:
      return Menu_ShopPanel::kPackHeight;
    case ShopRow::Kind::Section:
      return Menu_ShopPanel::kSectionHeight;
    // Both kinds of tile row share this height, so the category does not matter here.
    case ShopRow::Kind::Products:
      return Menu_ShopPanel::kProductsHeight;
  }
  return 100;
}

void MakeShopRow(engine::Node* row, int kind) {
  switch (kind) {
    case kHeaderRow:
      MakeHeader(row);
      break;
    case kPackRow:
      MakePack(row);
      break;
    case kSectionRow:
      MakeSection(row);
      break;
    case kCurrencyTilesRow:
      MakeTiles(row, false);
      break;
    // Takes kCosmeticTilesRow and any kind without a case, so a new kind needs its own case here.
    default:
      MakeTiles(row, true);
      break;
  }
}

}  // namespace Tarkamon::menu
