// The rows of the shop's list as the virtualised list needs them: a kind per row (rows of one kind are reused for
// one another), a height per row, and the nodes inside a new row of each kind, left empty for the binding to fill.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.hpp"
#include "screens/menu/shop/shop_column.hpp"

namespace engine {
class Node;
}

namespace Tarkamon::menu {

enum ShopRowKind { kHeaderRow, kPackRow, kSectionRow, kCurrencyTilesRow, kCosmeticTilesRow };

int RowKind(const ShopRow& row);
float RowHeight(const ShopRow& row);
// Builds the inside of a new row of that kind.
void MakeShopRow(engine::Node* row, int kind);

// A pack card's content: its picture in a cell, what it gives on a plate below it; a sticker shows its animated
// display (its base 100) at the shop's scale over the cell instead (the faces have a margin round them).
inline constexpr float kPackCell = 160;
inline constexpr float kStickerDisplayScale = 2;
// Where a pack card's cells go for that many contents (up to four), in reading order from the right: one in the
// middle, two side by side, three or four in two rows.
std::vector<engine::Vec2> PackCellPositions(size_t count);

}  // namespace Tarkamon::menu
