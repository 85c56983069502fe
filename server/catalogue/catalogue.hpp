// The shop catalogue and the item vocabulary, read once from a JSON data file (assets/catalogue/catalogue.json).
//
// The file:
//   {"items": [{"public_id", "category", "title", "rarity", "quantity"}, ...],   every product id the game uses
//    "starter": {"gold", "ruby", "selected": [ids], "owned": [ids]},           what a new account gets
//    "collections": [Collection, ...]}                                          the shop as GET "/shop" sends it
// "items" lists every id once, across all categories ("flag", "flag_base", "castle", "sticker", "gold", "ruby",
// "background"); content is made per id from this list. A currency item's "quantity" is the amount it gives
// inside a pack. Collections hold Product and Pack records (the backend records) whose "bought" flags are filled
// per player; each entry id (product or pack public id) is unique in the shop, each product names an item of the
// same category, and the background of each collection ("background_" + its id) and of each pack ("background_" +
// its "background") is an item. No mix of purchases a player can repeat ends with more of one currency and no less
// of the other. Load checks all of this and refuses a file that breaks a rule.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/field.hpp"
#include "protocol/records/shop_records.hpp"

namespace tarkamon::server {

class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CatalogueItem {
  std::string PublicID;
  std::string Category;
  std::string Title;
  std::string Rarity;
  std::int32_t Quantity = 0;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("public_id", &CatalogueItem::PublicID), F("category", &CatalogueItem::Category),
                      F("title", &CatalogueItem::Title), F("rarity", &CatalogueItem::Rarity),
                      F("quantity", &CatalogueItem::Quantity)};
  }
};

struct StarterKit {
  std::int32_t Gold = 0;
  std::int32_t Ruby = 0;
  std::vector<std::string> Selected;  // one flag, one flag base, one castle and the sticker set
  std::vector<std::string> Owned;     // owned, not selected

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("gold", &StarterKit::Gold), F("ruby", &StarterKit::Ruby), F("selected", &StarterKit::Selected),
                      F("owned", &StarterKit::Owned)};
  }
};

// One thing a purchase hands over: a cosmetic item, or an amount of "gold" or "ruby".
struct Grant {
  std::string Category;
  std::string ProductID;
  std::int32_t Amount = 0;  // currency only
};

// A shop entry found by its public id.
struct ShopEntry {
  std::string PublicID;
  std::string Category;  // the product's category, or "pack"
  std::string PriceType;
  std::int32_t Price = 0;
  std::vector<Grant> Grants;
};

inline constexpr int kMaxSelectedStickers = 8;
// The fixed text stickers "text_sticker_1" … "text_sticker_8" are every player's, without an inventory item.
inline constexpr int kTextStickers = 8;
bool IsTextSticker(std::string_view id);

bool IsCategory(std::string_view word);
bool IsCosmetic(std::string_view category);  // "flag", "flag_base", "castle", "sticker"
bool IsCurrency(std::string_view category);  // "gold", "ruby"
// The categories of which exactly one item is in use.
bool IsSingleSelection(std::string_view category);

class Catalogue {
 public:
  static Catalogue Load(const std::filesystem::path& file);
  static Catalogue Parse(std::string_view json);

  const std::vector<CatalogueItem>& Items() const { return items; }
  const CatalogueItem* FindItem(std::string_view id) const;
  const StarterKit& Starter() const { return starter; }
  // The shop with every "bought" flag false; copy before filling them in.
  const Tarkamon::CollectionList& Collections() const { return collections; }
  const ShopEntry* FindEntry(std::string_view publicId) const;

 private:
  void Check();

  std::vector<CatalogueItem> items;
  std::map<std::string, std::size_t, std::less<>> itemIndex;
  StarterKit starter;
  Tarkamon::CollectionList collections;
  std::map<std::string, ShopEntry, std::less<>> entries;
};

}  // namespace tarkamon::server
