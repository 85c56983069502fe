// The rows of the shop's list as the virtualised list needs them: a kind per row (rows of one kind are reused for
// one another), a height per row, and the nodes inside a new row of each kind, left empty for the binding to fill.
#pragma once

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

}  // namespace Tarkamon::menu
