#include "server/catalogue/catalogue.hpp"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/json/record_io.hpp"

namespace tarkamon::server {
namespace {

struct CatalogueFile {
  std::vector<CatalogueItem> Items;
  StarterKit Starter;
  Tarkamon::CollectionList Collections;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("items", &CatalogueFile::Items), F("starter", &CatalogueFile::Starter),
                      F("collections", &CatalogueFile::Collections)};
  }
};

constexpr std::array<std::string_view, 7> kCategories{"flag", "flag_base", "castle",    "sticker",
                                                      "gold", "ruby",      "background"};
constexpr std::array<std::string_view, 5> kRarities{"none", "base", "good", "rare", "epic"};
constexpr std::array<std::string_view, 4> kPriceTypes{"gold", "ruby", "free", "toman"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& words, std::string_view word) {
  for (auto w : words)
    if (w == word) return true;
  return false;
}

[[noreturn]] void Refuse(const std::string& why) { throw CatalogueError("catalogue: " + why); }

// What one purchase of an entry changes in the wallet, for entries a player can buy again and again: a price in gold
// or rubies and nothing but currency in it. An entry with a cosmetic item is sold once (it is refused while the
// item is owned, and items are never taken back in play), a free entry is given once per account, and "toman" is
// not sold here, so none of them can be repeated.
struct Exchange {
  std::string_view Id;
  std::int64_t Gold = 0;
  std::int64_t Ruby = 0;
};

std::vector<Exchange> RepeatableExchanges(const std::map<std::string, ShopEntry, std::less<>>& entries) {
  std::vector<Exchange> out;
  for (const auto& [id, entry] : entries) {
    if ((entry.PriceType != "gold" && entry.PriceType != "ruby") || entry.Price <= 0) continue;
    bool onlyCurrency = true;
    Exchange e{id};
    for (const auto& grant : entry.Grants) {
      if (grant.Category == "gold")
        e.Gold += grant.Amount;
      else if (grant.Category == "ruby")
        e.Ruby += grant.Amount;
      else
        onlyCurrency = false;
    }
    if (!onlyCurrency) continue;
    (entry.PriceType == "gold" ? e.Gold : e.Ruby) -= entry.Price;
    out.push_back(e);
  }
  return out;
}

// Refuses a shop where some repeated mix of purchases ends with more of one currency and no less of the other. With
// two currencies a profitable mix, if one exists, is one entry alone or two entries in some ratio (a point of a
// plane cone is a sum of at most two of its generators): an entry that spends gold for rubies (g < 0 < r) and one
// that spends rubies for gold (r' < 0 < g') make money together exactly when g * r' < r * g'.
void CheckNoArbitrage(const std::map<std::string, ShopEntry, std::less<>>& entries) {
  auto exchanges = RepeatableExchanges(entries);
  for (const auto& e : exchanges)
    if (e.Gold >= 0 && e.Ruby >= 0 && (e.Gold > 0 || e.Ruby > 0))
      Refuse(fmt::format("entry {} gives currency for nothing spent ({} gold, {} rubies)", e.Id, e.Gold, e.Ruby));
  for (const auto& a : exchanges) {
    if (!(a.Gold < 0 && a.Ruby > 0)) continue;
    for (const auto& b : exchanges) {
      if (!(b.Ruby < 0 && b.Gold > 0)) continue;
      if (a.Gold * b.Ruby < a.Ruby * b.Gold)
        Refuse(
            fmt::format("buying {} and {} in turn makes currency from nothing: {} gold buy {} rubies, {} rubies buy "
                        "{} gold",
                        a.Id, b.Id, -a.Gold, a.Ruby, -b.Ruby, b.Gold));
    }
  }
}

}  // namespace

bool IsCategory(std::string_view word) { return OneOf(kCategories, word); }
bool IsCosmetic(std::string_view c) { return c == "flag" || c == "flag_base" || c == "castle" || c == "sticker"; }
bool IsTextSticker(std::string_view id) {
  constexpr std::string_view prefix = "text_sticker_";
  if (!id.starts_with(prefix)) return false;
  const std::string_view number = id.substr(prefix.size());
  int n = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  // Plain decimal digits only: no sign, no leading zero, nothing after.
  return ec == std::errc() && end == number.data() + number.size() && number[0] != '0' && n >= 1 && n <= kTextStickers;
}
bool IsCurrency(std::string_view c) { return c == "gold" || c == "ruby"; }
bool IsSingleSelection(std::string_view c) { return c == "flag" || c == "flag_base" || c == "castle"; }

Catalogue Catalogue::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CatalogueError("catalogue: cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

Catalogue Catalogue::Parse(std::string_view json) {
  CatalogueFile file;
  try {
    file = engine::json::Parse<CatalogueFile>(json);
  } catch (const engine::json::JsonError& e) {
    Refuse(e.what());
  }
  Catalogue c;
  c.items = std::move(file.Items);
  c.starter = std::move(file.Starter);
  c.collections = std::move(file.Collections);
  c.Check();
  return c;
}

const CatalogueItem* Catalogue::FindItem(std::string_view id) const {
  auto it = itemIndex.find(id);
  return it == itemIndex.end() ? nullptr : &items[it->second];
}

const ShopEntry* Catalogue::FindEntry(std::string_view publicId) const {
  auto it = entries.find(publicId);
  return it == entries.end() ? nullptr : &it->second;
}

void Catalogue::Check() {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    if (item.PublicID.empty()) Refuse(fmt::format("item {} has no public_id", i));
    if (!IsCategory(item.Category))
      Refuse(fmt::format("item {} has the unknown category '{}'", item.PublicID, item.Category));
    if (!item.Rarity.empty() && !OneOf(kRarities, item.Rarity))
      Refuse(fmt::format("item {} has the unknown rarity '{}'", item.PublicID, item.Rarity));
    if (IsCurrency(item.Category) && item.Quantity <= 0)
      Refuse(fmt::format("currency item {} gives no quantity", item.PublicID));
    if (!itemIndex.emplace(item.PublicID, i).second) Refuse(fmt::format("item {} is listed twice", item.PublicID));
  }

  auto requireItem = [&](const std::string& id, std::string_view category, const std::string& where) {
    const auto* item = FindItem(id);
    if (!item) Refuse(fmt::format("{} names the unknown item '{}'", where, id));
    if (!category.empty() && item->Category != category)
      Refuse(fmt::format("{} names '{}' as {}, but it is a {}", where, id, category, item->Category));
    return item;
  };

  // Starter kit: exactly one flag, flag base and castle in use, at most eight stickers, nothing twice.
  std::map<std::string, int> selectedPerCategory;
  std::set<std::string> starterIds;
  for (const auto& id : starter.Selected) {
    const auto* item = requireItem(id, "", "the starter kit");
    if (!IsCosmetic(item->Category)) Refuse(fmt::format("the starter kit selects the non-cosmetic item {}", id));
    ++selectedPerCategory[item->Category];
    if (!starterIds.insert(id).second) Refuse(fmt::format("the starter kit names {} twice", id));
  }
  for (const auto& id : starter.Owned) {
    const auto* item = requireItem(id, "", "the starter kit");
    if (!IsCosmetic(item->Category)) Refuse(fmt::format("the starter kit gives the non-cosmetic item {}", id));
    if (!starterIds.insert(id).second) Refuse(fmt::format("the starter kit names {} twice", id));
  }
  for (std::string_view single : {"flag", "flag_base", "castle"})
    if (selectedPerCategory[std::string(single)] != 1)
      Refuse(fmt::format("the starter kit must select exactly one {}", single));
  if (selectedPerCategory["sticker"] > kMaxSelectedStickers)
    Refuse(fmt::format("the starter kit selects more than {} stickers", kMaxSelectedStickers));
  if (starter.Gold < 0 || starter.Ruby < 0) Refuse("the starter kit has a negative balance");

  auto checkPrice = [&](const std::string& id, const std::string& priceType, std::int32_t price) {
    if (!OneOf(kPriceTypes, priceType)) Refuse(fmt::format("entry {} has the unknown price type '{}'", id, priceType));
    if (price < 0) Refuse(fmt::format("entry {} has a negative price", id));
  };
  auto addEntry = [&](ShopEntry entry) {
    std::string id = entry.PublicID;
    if (id.empty()) Refuse("a shop entry has no public_id");
    if (!entries.emplace(id, std::move(entry)).second) Refuse(fmt::format("shop entry {} is offered twice", id));
  };

  std::set<std::string> collectionIds;
  for (const auto& collection : collections) {
    if (!collection) Refuse("a collection is null");
    if (!collectionIds.insert(collection->PublicID).second)
      Refuse(fmt::format("collection {} is listed twice", collection->PublicID));
    requireItem("background_" + collection->PublicID, "background", "collection " + collection->PublicID);
    if (collection->Products) {
      for (auto& entry : *collection->Products) {
        auto& p = entry.Product;
        const auto* item = requireItem(p.PublicID, p.Category, "shop product " + p.PublicID);
        if (item->Category == "background") Refuse(fmt::format("shop product {} is a background", p.PublicID));
        checkPrice(p.PublicID, p.PriceType, p.Price);
        if (p.Quantity <= 0) Refuse(fmt::format("shop product {} gives no quantity", p.PublicID));
        entry.Bought = false;
        ShopEntry shopEntry{p.PublicID, p.Category, p.PriceType, p.Price, {}};
        shopEntry.Grants.push_back({p.Category, p.PublicID, IsCurrency(p.Category) ? p.Quantity : 0});
        addEntry(std::move(shopEntry));
      }
    }
    if (collection->Packs) {
      for (const auto& pack : *collection->Packs) {
        if (!pack) Refuse(fmt::format("collection {} holds a null pack", collection->PublicID));
        checkPrice(pack->PublicID, pack->PriceType, pack->Price);
        if (!pack->Rarity.empty() && !OneOf(kRarities, pack->Rarity))
          Refuse(fmt::format("pack {} has the unknown rarity '{}'", pack->PublicID, pack->Rarity));
        requireItem("background_" + pack->Background, "background", "pack " + pack->PublicID);
        if (!pack->Products || pack->Products->empty()) Refuse(fmt::format("pack {} is empty", pack->PublicID));
        ShopEntry shopEntry{pack->PublicID, "pack", pack->PriceType, pack->Price, {}};
        std::set<std::string> inPack;
        for (auto& content : *pack->Products) {
          const auto* item = requireItem(content.PublicID, content.Category, "pack " + pack->PublicID);
          if (item->Category == "background") Refuse(fmt::format("pack {} holds a background", pack->PublicID));
          if (!inPack.insert(content.PublicID).second)
            Refuse(fmt::format("pack {} holds {} twice", pack->PublicID, content.PublicID));
          content.Bought = false;
          shopEntry.Grants.push_back({item->Category, item->PublicID, IsCurrency(item->Category) ? item->Quantity : 0});
        }
        addEntry(std::move(shopEntry));
      }
    }
  }
  CheckNoArbitrage(entries);
}

}  // namespace tarkamon::server
