/*
 * Flattens the shop's collections into the list of rows that the shop column shows, and supplies
 * the titles and pack quantities that go with them. BuildShopColumn keeps the collections in their
 * given order but sorts products into the fixed order of kShopSections. Rows share ownership of
 * their collection and pack, while products are copied into them.
 */
#include "screens/menu/shop/shop_column.hpp"

#include <algorithm>

namespace Tarkamon::menu {

bool IsCurrency(std::string_view category) { return category == "gold" || category == "ruby"; }

int PackContentQuantity(const PackProduct& content, const CollectionList& shop) {
  if (!IsCurrency(content.Category)) return 1;
  for (const auto& collection : shop)
    if (collection && collection->Products)
      for (const ShopProduct& p : *collection->Products)
        if (p.Product.PublicID == content.PublicID && p.Product.Category == content.Category) return p.Product.Quantity;
  // The digits after the last underscore are read one by one: "gold_100" gives 1, 10, 100. An id
  // with no underscore, or with nothing after it, gives 0.
  const auto cut = content.PublicID.find_last_of('_');
  if (cut == std::string::npos || cut + 1 >= content.PublicID.size()) return 0;
  int amount = 0;
  for (char c : content.PublicID.substr(cut + 1)) {
    // Checked before the multiplication, so amount is at most 100,000,000 there and the result at
    // most 1,000,000,009, which fits a 32-bit int. A single non-digit discards the whole amount.
    if (c < '0' || c > '9' || amount > 100'000'000) return 0;
    amount = amount * 10 + (c - '0');
  }
  return amount;
}

std::string SectionTitle(std::string_view category) {
  if (category == "ruby") return "فیروزه";
  if (category == "gold") return "طلا";
  if (category == "flag") return "پرچم‌ها";
  if (category == "flag_base") return "پایه‌های پرچم";
  if (category == "sticker") return "استیکرها";
  if (category == "castle") return "قلعه‌ها";
  return std::string(category);
}

std::string CollectionTitle(std::string_view collectionId) {
  if (collectionId == "special") return "پیشنهاد ویژه";
  if (collectionId == "cosmetics") return "ظاهر";
  if (collectionId == "currency") return "طلا و فیروزه";  // as its products name them
  return {};
}

// Null collections and packs are skipped, but a collection without products still gets its header.
// leftOut is appended to, not cleared.
std::vector<ShopRow> BuildShopColumn(const CollectionList& shop, std::vector<ShopProduct>* leftOut) {
  std::vector<ShopRow> rows;
  for (const auto& collection : shop) {
    if (!collection) continue;
    rows.push_back({ShopRow::Kind::Header, collection, nullptr, {}, {}});
    if (collection->Packs)
      for (const auto& pack : *collection->Packs)
        if (pack) rows.push_back({ShopRow::Kind::Pack, collection, pack, {}, {}});
    if (!collection->Products) continue;
    const auto& products = *collection->Products;
    if (leftOut)
      for (const auto& p : products)
        if (std::find(kShopSections.begin(), kShopSections.end(), p.Product.Category) == kShopSections.end())
          leftOut->push_back(p);
    for (std::string_view section : kShopSections) {
      std::vector<ShopProduct> inSection;
      for (const auto& p : products)
        if (p.Product.Category == section) inSection.push_back(p);
      if (inSection.empty()) continue;
      rows.push_back({ShopRow::Kind::Section, collection, nullptr, std::string(section), {}});
      // Seven products give rows of 3, 3 and 1: i takes 0, 3 and 6, and the last end is min(7, 9)
      // = 7.
      for (size_t i = 0; i < inSection.size(); i += kTilesPerRow) {
        ShopRow row{ShopRow::Kind::Products, collection, nullptr, std::string(section), {}};
        const size_t end = std::min(inSection.size(), i + kTilesPerRow);
        row.products.assign(inSection.begin() + static_cast<long>(i), inSection.begin() + static_cast<long>(end));
        rows.push_back(std::move(row));
      }
    }
  }
  return rows;
}

}  // namespace Tarkamon::menu
