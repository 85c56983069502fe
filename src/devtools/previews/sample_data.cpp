/*
 * Makes the in-memory shop, player and leaderboard that the previews show. Values come from loop
 * counters through remainders and fixed steps, so the same arguments give the same content in
 * newly made objects. The player's row on the board repeats the user id, name and score that
 * Player sets, so a change to one needs the same change in the other.
 */
#include "devtools/previews/sample_data.hpp"

#include <string>
#include <vector>

#include "ui/numbers/persian_text_utility.hpp"

namespace Tarkamon::menu::sample {
namespace {

struct Item {
  const char* category;
  const char* id;
  const char* title;
};

// Order matters: Catalogue walks the table by index and wraps after 25 entries, so with 24
// products to a collection the first ends at ruby_50 and ruby_120 opens the second.
constexpr Item kItems[] = {
    {"flag", "flag_1", "پرچم آبی"},
    {"flag", "flag_2", "پرچم سرخ"},
    {"flag", "flag_3", "پرچم سبز"},
    {"flag", "flag_4", "پرچم طلایی"},
    {"flag", "flag_5", "پرچم اژدها"},
    {"flag", "flag_6", "پرچم ستاره"},
    {"flag_base", "flagbase_1", "پایه چوبی"},
    {"flag_base", "flagbase_2", "پایه سنگی"},
    {"flag_base", "flagbase_3", "پایه طلایی"},
    {"flag_base", "flagbase_4", "پایه بلورین"},
    {"castle", "castle_1", "قلعه سنگی"},
    {"castle", "castle_2", "قلعه آجری"},
    {"castle", "castle_3", "قلعه کوهستان"},
    {"castle", "castle_4", "قلعه آسمانی"},
    {"sticker", "sticker_1", "خنده"},
    {"sticker", "sticker_2", "تعجب"},
    {"sticker", "sticker_3", "عصبانی"},
    {"sticker", "sticker_4", "گریه"},
    {"sticker", "sticker_5", "قلب"},
    {"gold", "gold_100", "۱۰۰ طلا"},
    {"gold", "gold_500", "۵۰۰ طلا"},
    {"gold", "gold_3000", "۳,۰۰۰ طلا"},
    {"ruby", "ruby_10", "۱۰ فیروزه"},
    {"ruby", "ruby_50", "۵۰ فیروزه"},
    {"ruby", "ruby_120", "۱۲۰ فیروزه"},
};
// Indexed with % 4 below, and the price types with % 5, so a change of length must be matched
// there.
constexpr const char* kRarities[] = {"base", "good", "rare", "epic"};
constexpr const char* kPriceTypes[] = {"gold", "ruby", "gold", "free", "toman"};

}  // namespace

// Catalogue(40) gives two collections, of 24 and 16 products. The c == 0 test still makes one
// collection, with its pack and an empty product list, when products is zero or less.
CollectionList Catalogue(int products) {
  CollectionList shop;
  const int perCollection = 24;
  int made = 0;
  for (int c = 0; made < products || c == 0; ++c) {
    auto collection = std::make_shared<Collection>();
    collection->PublicID = c % 2 ? "cosmetics" : "special";
    collection->Packs.emplace();
    auto pack = std::make_shared<Pack>();
    pack->PublicID = "pack_" + std::to_string(c);
    pack->Title = "بستهٔ ویژهٔ قهرمانان سرزمین‌های دور";
    pack->PriceType = c % 2 ? "toman" : "gold";
    pack->Price = c % 2 ? 100000 : 1500;
    pack->Rarity = "epic";
    pack->Background = c % 2 ? "pack_purple" : "pack_gold";
    pack->Products = std::vector<PackProduct>{{"flag_3", "flag", false},
                                              {"castle_2", "castle", false},
                                              {"sticker_2", "sticker", false},
                                              {"gold_500", "gold", false}};
    collection->Packs->push_back(pack);
    collection->Products.emplace();
    // made isn't reset between collections, so at 25 the table starts again: flag_1 returns under
    // the same PublicID, now priced 200 + 1300 * 4 = 5400 instead of 200.
    for (int i = 0; i < perCollection && made < products; ++i, ++made) {
      const Item& item = kItems[made % std::size(kItems)];
      ShopProduct p;
      p.Product.PublicID = item.id;
      p.Product.Category = item.category;
      p.Product.Title = item.title;
      p.Product.Rarity = kRarities[made % 4];
      p.Product.PriceType = kPriceTypes[made % 5];
      p.Product.Price = 200 + 1300 * (made % 7);
      p.Product.Quantity = 100 * (1 + made % 5);
      p.Bought = made % 6 == 1;
      collection->Products->push_back(p);
    }
    shop.push_back(collection);
  }
  return shop;
}

// Selects one flag, one base and one castle, and the first equippedStickers of ten stickers: 0
// selects none, 10 or more all.
std::shared_ptr<User> Player(int equippedStickers) {
  auto user = std::make_shared<User>();
  user->Account.UserId = "preview-player";
  user->Profile.UserId = "preview-player";
  user->Profile.DisplayName = "مهسا";
  user->Wallet.Gold = 1234567;
  user->Wallet.Ruby = 4321;
  user->Stats.Score = 98765;
  user->Stats.Xp = 5400;
  auto add = [&](const char* category, const char* id, const char* title, const char* rarity, bool selected) {
    // The id may point into a temporary string that dies when the calling statement ends, so the
    // item must hold its own copy.
    user->Inventory[category].push_back({category, id, selected, title, rarity});
  };
  for (int i = 1; i <= 6; ++i) add("flag", ("flag_" + std::to_string(i)).c_str(), "پرچم", kRarities[i % 4], i == 2);
  for (int i = 1; i <= 4; ++i)
    add("flag_base", ("flagbase_" + std::to_string(i)).c_str(), "پایه", kRarities[i % 4], i == 1);
  for (int i = 1; i <= 4; ++i) add("castle", ("castle_" + std::to_string(i)).c_str(), "قلعه", kRarities[i % 4], i == 3);
  for (int i = 1; i <= 10; ++i)
    add("sticker", ("sticker_" + std::to_string(i)).c_str(), "استیکر", kRarities[i % 4], i <= equippedStickers);
  return user;
}

Leaderboard Board(int players, int playerRank) {
  Leaderboard board;
  const char* names[] = {"سارا", "امیرحسین", "نیلوفر", "پدرام", "کیان", "شیرین", "آرش", "مریم"};
  for (int i = 1; i <= players; ++i) {
    Entry e;
    e.UserId = "user-" + std::to_string(i);
    e.DisplayName =
        i == 5 ? "سلطان بی‌رقیب همهٔ جدول‌های امتیاز در همهٔ فصل‌های "
                 "بازی "
                 "تارکامون"
               : std::string(names[i % 8]) + " " + PersianTextUtility::ToPersianNumbers(std::to_string(i));
    // Falls with rank: row 1 gets 1982679, and the score stays positive up to row 115 (8085).
    e.Score = 2000000 - i * 17321;
    e.Rank = i;
    board.Global.push_back(e);
  }
  board.Player = {"preview-player", "مهسا", "", 98765, playerRank};
  // Ranks count from 1, so rank 3 overwrites index 2 and the list keeps its length. With a rank
  // outside 1 to players, only board.Player carries the row.
  if (playerRank >= 1 && playerRank <= players) board.Global[static_cast<size_t>(playerRank - 1)] = board.Player;
  return board;
}

}  // namespace Tarkamon::menu::sample
