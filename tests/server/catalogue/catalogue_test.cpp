#include "server/catalogue/catalogue.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/store/paths.hpp"

namespace tarkamon::server {
namespace {

using nlohmann::ordered_json;

Catalogue Shipped() { return Catalogue::Load(engine::paths::AssetsDirectory() / "catalogue" / "catalogue.json"); }

TEST(Catalogue, ShippedFileHoldsEveryCategoryWithPersianTitles) {
  auto catalogue = Shipped();
  std::set<std::string> categories;
  for (const auto& item : catalogue.Items()) {
    categories.insert(item.Category);
    ASSERT_FALSE(item.Title.empty()) << item.PublicID;
    EXPECT_GE(static_cast<unsigned char>(item.Title[0]), 0xD8) << item.PublicID << " has a Persian title";
  }
  EXPECT_EQ(categories,
            (std::set<std::string>{"flag", "flag_base", "castle", "sticker", "gold", "ruby", "background"}));
  const auto& kit = catalogue.Starter();
  EXPECT_EQ(kit.Gold, 500);
  EXPECT_EQ(kit.Ruby, 20);
  int stickers = 0, selectedStickers = 0;
  for (const auto& id : kit.Selected) selectedStickers += catalogue.FindItem(id)->Category == "sticker";
  for (const auto& id : kit.Owned) stickers += catalogue.FindItem(id)->Category == "sticker";
  EXPECT_EQ(selectedStickers, 3);
  EXPECT_EQ(stickers + selectedStickers, 4);
}

TEST(Catalogue, EntriesKnowWhatTheyGrant) {
  auto catalogue = Shipped();
  const auto* gold = catalogue.FindEntry("gold_500");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->PriceType, "ruby");
  ASSERT_EQ(gold->Grants.size(), 1u);
  EXPECT_EQ(gold->Grants[0].Category, "gold");
  EXPECT_EQ(gold->Grants[0].Amount, 500);
  const auto* royal = catalogue.FindEntry("pack_royal");
  ASSERT_NE(royal, nullptr);
  EXPECT_EQ(royal->Category, "pack");
  ASSERT_EQ(royal->Grants.size(), 3u);
  EXPECT_EQ(royal->Grants[2].Amount, 500) << "a pack's gold comes from its item's quantity";
  EXPECT_EQ(catalogue.FindEntry("flag_1"), nullptr) << "starter items are not sold";
  EXPECT_EQ(catalogue.FindEntry("nothing"), nullptr);
}

ordered_json Minimal() {
  return ordered_json::parse(R"({
    "items": [
      {"public_id": "f1", "category": "flag", "title": "پرچم", "rarity": "base"},
      {"public_id": "f2", "category": "flag", "title": "پرچم ۲", "rarity": "good"},
      {"public_id": "b1", "category": "flag_base", "title": "پایه", "rarity": "base"},
      {"public_id": "c1", "category": "castle", "title": "قلعه", "rarity": "base"},
      {"public_id": "s1", "category": "sticker", "title": "خنده", "rarity": "base"},
      {"public_id": "g100", "category": "gold", "title": "طلا", "rarity": "none", "quantity": 100},
      {"public_id": "background_main", "category": "background", "title": "زمینه"},
      {"public_id": "background_blue", "category": "background", "title": "آبی"}
    ],
    "starter": {"gold": 500, "ruby": 20, "selected": ["f1", "b1", "c1", "s1"], "owned": []},
    "collections": [{"public_id": "main",
      "products": [{"product": {"public_id": "f2", "category": "flag", "price_type": "gold", "price": 10, "quantity": 1}}],
      "packs": [{"public_id": "p1", "price_type": "free", "price": 0, "background": "blue",
                 "products": [{"public_id": "g100", "category": "gold"}]}]}]
  })");
}

TEST(Catalogue, MinimalFileLoads) {
  auto catalogue = Catalogue::Parse(Minimal().dump());
  EXPECT_NE(catalogue.FindEntry("f2"), nullptr);
  EXPECT_NE(catalogue.FindEntry("p1"), nullptr);
}

TEST(Catalogue, BrokenFilesAreRefusedWithTheReason) {
  struct Case {
    const char* why;
    std::function<void(ordered_json&)> breakIt;
    const char* message;
  };
  const Case cases[] = {
      {"unknown category", [](auto& j) { j["items"][0]["category"] = "hat"; }, "unknown category 'hat'"},
      {"unknown rarity", [](auto& j) { j["items"][0]["rarity"] = "Rare"; }, "unknown rarity 'Rare'"},
      {"item twice", [](auto& j) { j["items"].push_back(j["items"][0]); }, "listed twice"},
      {"currency without amount", [](auto& j) { j["items"][5].erase("quantity"); }, "gives no quantity"},
      {"two flags in use", [](auto& j) { j["starter"]["selected"].push_back("f2"); }, "exactly one flag"},
      {"no castle in use", [](auto& j) { j["starter"]["selected"].erase(2); }, "exactly one castle"},
      {"starter names an unknown item", [](auto& j) { j["starter"]["owned"].push_back("zz"); }, "unknown item 'zz'"},
      {"starter gives gold as an item", [](auto& j) { j["starter"]["owned"].push_back("g100"); }, "non-cosmetic"},
      {"product of another category",
       [](auto& j) { j["collections"][0]["products"][0]["product"]["category"] = "castle"; }, "is a flag"},
      {"unknown price type", [](auto& j) { j["collections"][0]["products"][0]["product"]["price_type"] = "coins"; },
       "unknown price type 'coins'"},
      {"negative price", [](auto& j) { j["collections"][0]["products"][0]["product"]["price"] = -1; },
       "negative price"},
      {"entry twice", [](auto& j) { j["collections"][0]["packs"][0]["public_id"] = "f2"; }, "offered twice"},
      {"pack background missing", [](auto& j) { j["collections"][0]["packs"][0]["background"] = "red"; },
       "background_red"},
      {"collection background missing", [](auto& j) { j["collections"][0]["public_id"] = "other"; },
       "background_other"},
      {"empty pack", [](auto& j) { j["collections"][0]["packs"][0]["products"] = ordered_json::array(); }, "is empty"},
      {"wrong kind", [](auto& j) { j["items"][0]["quantity"] = "many"; }, "items[0].quantity"},
  };
  for (const auto& c : cases) {
    auto json = Minimal();
    c.breakIt(json);
    try {
      (void)Catalogue::Parse(json.dump());
      ADD_FAILURE() << c.why << ": accepted";
    } catch (const CatalogueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.why << ": " << e.what();
    }
  }
  EXPECT_THROW(Catalogue::Load("/nonexistent/catalogue.json"), CatalogueError);
}

}  // namespace
}  // namespace tarkamon::server
