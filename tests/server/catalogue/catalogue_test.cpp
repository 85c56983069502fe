#include "server/catalogue/catalogue.hpp"

#include <gtest/gtest.h>

#include <fstream>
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

// The minimal file with rubies and the shop entries given: {id, price type, price, [[item, category]...]}. An entry
// of one currency item is a product; anything else is a pack.
struct Offer {
  std::string Id, PriceType;
  int Price;
  std::vector<std::pair<std::string, std::string>> Items;
};

ordered_json WithOffers(const std::vector<Offer>& offers) {
  auto json = Minimal();
  json["items"].push_back({{"public_id", "g1200"}, {"category", "gold"}, {"title", "طلا"}, {"quantity", 1200}});
  json["items"].push_back({{"public_id", "r50"}, {"category", "ruby"}, {"title", "یاقوت"}, {"quantity", 50}});
  json["items"].push_back({{"public_id", "r10"}, {"category", "ruby"}, {"title", "یاقوت"}, {"quantity", 10}});
  json["items"].push_back({{"public_id", "g1000"}, {"category", "gold"}, {"title", "طلا"}, {"quantity", 1000}});
  auto& collection = json["collections"][0];
  for (const auto& o : offers) {
    if (o.Items.size() == 1 && o.Items[0].first == o.Id) {
      int quantity = 0;
      for (const auto& item : json["items"])
        if (item["public_id"] == o.Id) quantity = item.value("quantity", 1);
      collection["products"].push_back({{"product",
                                         {{"public_id", o.Id},
                                          {"category", o.Items[0].second},
                                          {"price_type", o.PriceType},
                                          {"price", o.Price},
                                          {"quantity", quantity}}}});
      continue;
    }
    ordered_json contents = ordered_json::array();
    for (const auto& [id, category] : o.Items) contents.push_back({{"public_id", id}, {"category", category}});
    collection["packs"].push_back({{"public_id", o.Id},
                                   {"price_type", o.PriceType},
                                   {"price", o.Price},
                                   {"background", "blue"},
                                   {"products", contents}});
  }
  return json;
}

TEST(Catalogue, NoRepeatedMixOfPurchasesMakesCurrencyFromNothing) {
  const Offer rubies2500{"r50", "gold", 2500, {{"r50", "ruby"}}};
  const Offer rubies3000{"r50", "gold", 3000, {{"r50", "ruby"}}};
  const Offer gold20{"g1200", "ruby", 20, {{"g1200", "gold"}}};
  struct Case {
    const char* why;
    std::vector<Offer> offers;
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {"50 rubies for 2,500 gold and 1,200 gold for 20 rubies: +500 gold a cycle",
       {rubies2500, gold20},
       "buying r50 and g1200 in turn"},
      {"the same at 3,000 gold: the cycle breaks even", {rubies3000, gold20}, nullptr},
      {"one side only", {rubies2500}, nullptr},
      {"gold sold for less gold", {{"g1200", "gold", 1000, {{"g1200", "gold"}}}}, "gives currency for nothing spent"},
      {"gold and rubies for a little gold",
       {{"pm", "gold", 500, {{"g1000", "gold"}, {"r10", "ruby"}}}},
       "entry pm gives currency"},
      {"a mixed pack that pays back more rubies than the gold it gives is worth",
       {{"pm", "ruby", 30, {{"g1000", "gold"}, {"r10", "ruby"}}}, {"r50", "gold", 2400, {{"r50", "ruby"}}}},
       "buying r50 and pm in turn"},
      {"the mixed pack at break-even", {{"pm", "ruby", 30, {{"g1000", "gold"}, {"r10", "ruby"}}}, rubies2500}, nullptr},
      {"a pack with an item is sold once, so its cheap gold is no cycle",
       {rubies2500, {"pc", "ruby", 20, {{"g1200", "gold"}, {"f2", "flag"}}}},
       nullptr},
      {"a free pack of gold is given once", {{"pf", "free", 0, {{"g1000", "gold"}}}}, nullptr},
  };
  for (const auto& c : cases) {
    auto json = WithOffers(c.offers);
    try {
      (void)Catalogue::Parse(json.dump());
      EXPECT_EQ(c.refusal, nullptr) << c.why << ": accepted";
    } catch (const CatalogueError& e) {
      ASSERT_NE(c.refusal, nullptr) << c.why << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.why << ": " << e.what();
    }
  }
}

TEST(Catalogue, TheShippedPricesWereACycleAtTheOldRubyPrice) {
  std::ifstream in(engine::paths::AssetsDirectory() / "catalogue" / "catalogue.json");
  auto json = ordered_json::parse(in);
  for (auto& collection : json["collections"])
    for (auto& entry : collection["products"])
      if (entry["product"]["public_id"] == "ruby_50") entry["product"]["price"] = 2500;
  EXPECT_THROW((void)Catalogue::Parse(json.dump()), CatalogueError);
  EXPECT_NO_THROW((void)Shipped());
}

}  // namespace
}  // namespace tarkamon::server
