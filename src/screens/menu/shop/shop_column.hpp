// The shop's long column as rows: for each collection a header, its pack cards, then its products in sections by
// category (ruby, gold, flag, flag base, sticker, castle; a section only when it has products), each section a
// title row followed by rows of up to kTilesPerRow tiles. A product of any other category is left out (and
// reported to the caller); lists the backend leaves out count as empty.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records/shop_records.hpp"

namespace Tarkamon::menu {

inline constexpr size_t kTilesPerRow = 3;
inline constexpr std::array<std::string_view, 6> kShopSections{"ruby",      "gold",    "flag",
                                                               "flag_base", "sticker", "castle"};

struct ShopRow {
  enum class Kind { Header, Pack, Section, Products };
  Kind kind = Kind::Header;
  std::shared_ptr<Collection> collection;
  std::shared_ptr<Pack> pack;
  std::string category;               // Section and Products
  std::vector<ShopProduct> products;  // Products: one to kTilesPerRow
};

std::vector<ShopRow> BuildShopColumn(const CollectionList& shop, std::vector<ShopProduct>* leftOut = nullptr);
bool IsCurrency(std::string_view category);
// How many units a pack content gives: a cosmetic is one item; a currency content gives what the catalogue's product
// of the same id gives, or, for an id the catalogue does not sell alone, the amount its id ends with ("gold_100").
// 0 when neither tells.
int PackContentQuantity(const PackProduct& content, const CollectionList& shop);
// The section title a player reads.
std::string SectionTitle(std::string_view category);
// The title on a collection's header, by the collection's id; empty for an id the game has no name for (its
// header then shows only its picture).
std::string CollectionTitle(std::string_view collectionId);

}  // namespace Tarkamon::menu
