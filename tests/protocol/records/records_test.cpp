/*
 * Pins the JSON form of the player, leaderboard, shop, reward, report and sign-in records. Literal
 * JSON is parsed into records, records are dumped to text, or both in turn, so reading and writing
 * are checked against each other as well as against fixed strings. Exact strings fix member names,
 * their order and the use of null; round trips lean on the records' equality operators. The tests
 * share no state, just the At helper for timestamps, and can run in any order.
 */
#include "protocol/records/records.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/json/record_io.hpp"

namespace Tarkamon {
namespace {

using engine::json::Dump;
using engine::json::JsonError;
using engine::json::Parse;
using namespace std::chrono;

// Adds the time of day to a sys_days date, which counts in UTC, so the result compares equal to a
// parsed text ending in Z: At(2025, 3, 1, 10, 20, 30) is 2025-03-01T10:20:30Z. The parts are not
// range-checked here.
engine::json::DateTime At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

TEST(PlayerRecords, UserReadsEveryGroupAndKeepsOnlyTheCategoriesSent) {
  // Unknown members stand at two depths, "extra" at the top and "unknown_member" inside an item,
  // so skipping them has to work in nested records too.
  auto user = Parse<User>(R"({
    "account": {"user_id": "u1", "is_guest": true, "created_at": "2025-03-01T10:20:30Z"},
    "profile": {"user_id": "u1", "display_name": "مهمان ۴۸۲۱", "picture_url": null,
                "created_at": "2025-03-01T10:20:30Z", "updated_at": "2025-03-02T00:00:00Z"},
    "stats": {"user_id": "u1", "xp": 12, "score": 30, "win_count": 2, "loss_count": 1, "game_count": 3,
              "created_at": "2025-03-01T10:20:30Z"},
    "wallet": {"user_id": "u1", "ruby": 20, "gold": 500, "created_at": "2025-03-01T10:20:30Z"},
    "inventory": {"flag": [{"category": "flag", "product_id": "flag_1", "selected": true, "title": "پرچم",
                            "rarity": "base", "unknown_member": 5}]},
    "extra": "ignored"
  })");
  EXPECT_EQ(user.Account.UserId, "u1");
  EXPECT_TRUE(user.Account.IsGuest);
  EXPECT_EQ(user.Account.CreatedAt, At(2025, 3, 1, 10, 20, 30));
  // The account leaves out "updated_at" while the profile sends it. Absence has to give an empty
  // optional, not some default moment that could pass for a real update.
  EXPECT_FALSE(user.Account.UpdatedAt.has_value());
  EXPECT_EQ(user.Profile.DisplayName, "مهمان ۴۸۲۱");
  // A null for a plain string member reads as the empty string and is no error, unlike the wrong
  // kinds of value refused further down.
  EXPECT_EQ(user.Profile.PictureUrl, "");
  EXPECT_EQ(user.Profile.UpdatedAt, At(2025, 3, 2, 0, 0, 0));
  EXPECT_EQ(user.Stats.GameCount, 3);
  EXPECT_EQ(user.Wallet.Gold, 500);
  EXPECT_EQ(user.Wallet.Ruby, 20);
  ASSERT_EQ(user.Inventory.size(), 1u);
  // count looks without inserting; operator[] on a map would create the very entry that is
  // expected to be missing.
  ASSERT_EQ(user.Inventory.count("sticker"), 0u);
  ASSERT_EQ(user.Inventory.at("flag").size(), 1u);
  EXPECT_EQ(user.Inventory.at("flag")[0], (InventoryItem{"flag", "flag_1", true, "پرچم", "base"}));
}

TEST(PlayerRecords, UserSurvivesAWriteAndReadUnchanged) {
  User user;
  // These braces fill the records by position. Swapping two fields of the same type in a record
  // would still compile here, and the round trip below would still pass, so the named checks in
  // the reading test are what notice it.
  user.Account = {"u7", false, At(2025, 1, 2, 3, 4, 5), At(2025, 1, 3, 0, 0, 0)};
  user.Profile = {"u7", "Sara_7", "", At(2025, 1, 2, 3, 4, 5), std::nullopt};
  user.Stats = {"u7", 100, 40, 4, 5, 9, At(2025, 1, 2, 3, 4, 5), std::nullopt};
  user.Wallet = {"u7", 3, 1200, At(2025, 1, 2, 3, 4, 5), At(2025, 1, 4, 0, 0, 0)};
  user.Inventory["sticker"] = {{"sticker", "sticker_1", true, "خنده", "good"},
                               {"sticker", "sticker_2", false, "گریه", "rare"}};
  // A member written under one name and read under another would come back at its default and
  // break this equality, provided it was given some other value above. That is why most values
  // here are not zero or empty.
  EXPECT_EQ(Parse<User>(Dump(user)), user);
  // Absent optional timestamps travel as null.
  EXPECT_NE(Dump(user.Profile).find(R"("updated_at":null)"), std::string::npos);
}

TEST(PlayerRecords, SelectionWithoutDeselectionWritesNull) {
  SelectInventoryItem body{"sticker_5", "sticker", std::nullopt};
  // The unset optional is written as an explicit null and not dropped, and the comparison is of
  // the whole text, so changing the order of the members fails too.
  EXPECT_EQ(Dump(body), R"({"selected_product_id":"sticker_5","category":"sticker","deselected_product_id":null})");
  body.DeselectedProductID = "sticker_1";
  EXPECT_EQ(Parse<SelectInventoryItem>(Dump(body)), body);
}

// Each row holds a single fault, so the reported path can only mean that one. Members are joined
// with dots, while a key of the inventory map appears quoted in brackets.
TEST(PlayerRecords, WrongKindsAreRefusedWithTheMemberPath) {
  struct Case {
    const char* json;
    const char* path;
  };
  // 3000000000 is a proper JSON number but lies above 2147483647, the largest signed 32-bit value,
  // so it is refused just as the quoted "500" is. The last row gives an object where the
  // category's list of items belongs.
  const Case cases[] = {
      {R"({"wallet": {"gold": "500"}})", "wallet.gold"},
      {R"({"wallet": {"gold": 3000000000}})", "wallet.gold"},
      {R"({"account": {"is_guest": 1}})", "account.is_guest"},
      {R"({"account": {"created_at": "yesterday"}})", "account.created_at"},
      {R"({"inventory": {"flag": {"category": "flag"}}})", "inventory[\"flag\"]"},
  };
  for (const auto& c : cases) {
    try {
      (void)Parse<User>(c.json);
      // Reached only when Parse returns normally; without it, wrongly accepted input would pass
      // the test unnoticed.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.Path(), c.path) << c.json;
    }
  }
}

TEST(LeaderboardRecords, ReadsTheTopInOrderAndThePlayersRow) {
  auto board = Parse<Leaderboard>(R"({"global": [
      {"user_id": "a", "display_name": "A", "picture_url": "", "score": 90, "rank": 1},
      {"user_id": "b", "display_name": "B", "score": 80, "rank": 2}],
    "player": {"user_id": "c", "display_name": "C", "score": 5, "rank": 17}})");
  // ASSERT leaves the test at once, so the indexing below cannot run past a list that came back
  // too short.
  ASSERT_EQ(board.Global.size(), 2u);
  EXPECT_EQ(board.Global[0].UserId, "a");
  EXPECT_EQ(board.Global[1].Rank, 2);
  // The player's row was sent without "picture_url", which therefore reads as an empty string, the
  // same as the explicit "" of the first row.
  EXPECT_EQ(board.Player, (Entry{"c", "C", "", 5, 17}));
  EXPECT_EQ(Parse<Leaderboard>(Dump(board)), board);
}

TEST(ShopRecords, CollectionListsLeftOutOrNullStayAbsent) {
  // The three collections cover products alone, neither list, and packs alone. The middle one has
  // "packs" as null and no "products" member, so both ways of lacking a list are read in one
  // record.
  auto shop = Parse<CollectionList>(R"([
      {"public_id": "only_products", "products": [{"product": {"public_id": "flag_2", "category": "flag",
        "price_type": "gold", "price": 200, "quantity": 1}, "bought": true}]},
      {"public_id": "nothing", "packs": null},
      {"public_id": "only_packs", "packs": [{"public_id": "pack_1", "title": "بسته", "price_type": "ruby",
        "price": 30, "background": "gold", "sale_ends_at": "2025-06-01T00:00:00Z",
        "products": [{"public_id": "gold_100", "category": "gold"}, {"public_id": "flag_3", "category": "flag",
        "bought": true}]}]}])");
  ASSERT_EQ(shop.size(), 3u);
  ASSERT_TRUE(shop[0]->Products.has_value());
  EXPECT_FALSE(shop[0]->Packs.has_value());
  EXPECT_EQ((*shop[0]->Products)[0].Product.PublicID, "flag_2");
  EXPECT_TRUE((*shop[0]->Products)[0].Bought);
  EXPECT_FALSE((*shop[0]->Products)[0].Product.SaleEndTime.has_value());
  EXPECT_FALSE(shop[1]->Packs.has_value());
  EXPECT_FALSE(shop[1]->Products.has_value());
  ASSERT_TRUE(shop[2]->Packs.has_value());
  // The inner star opens the optional list and the outer one follows the handle that holds the
  // pack. Products are held by value, which is why they are reached with a plain dot above.
  const auto& pack = *(*shop[2]->Packs)[0];
  EXPECT_EQ(pack.SaleEndTime, At(2025, 6, 1, 0, 0, 0));
  ASSERT_TRUE(pack.Products.has_value());
  EXPECT_EQ((*pack.Products)[1], (PackProduct{"flag_3", "flag", true}));
  // Null and left out become the same absent list on reading, and both are written as null. The
  // output therefore has a "products" member that the input did not.
  EXPECT_EQ(Dump(*shop[1]), R"({"public_id":"nothing","packs":null,"products":null})");
}

TEST(ShopRecords, PurchaseRequestAndAnswer) {
  ValidatePurchase body;
  body.ProductID = "flag_2";
  body.Myket = true;
  // Neither the token nor the analytics flag is set above, so this text also pins their defaults:
  // an empty string and true.
  EXPECT_EQ(Dump(body), R"({"product_id":"flag_2","token":"","myket":true,"analytics":true})");

  auto answer = Parse<ValidatePurchaseResponse>(R"({"granted": true, "price_type": "gold", "price": 200,
      "events": [{"flow_type": "sink", "currency": "gold", "amount": 200, "item_type": "flag",
                  "item_id": "flag_2"}]})");
  EXPECT_TRUE(answer.Granted);
  ASSERT_TRUE(answer.Events.has_value());
  ASSERT_EQ(answer.Events->size(), 1u);
  // The events are held through handles, so the outer star is needed to compare the contents.
  EXPECT_EQ(*(*answer.Events)[0], (PurchaseEvent{"sink", "gold", 200, "flag", "flag_2"}));
  EXPECT_FALSE(Parse<ValidatePurchaseResponse>(R"({"granted": false})").Events.has_value());
}

TEST(RewardRecords, ListOfSharedChests) {
  auto rewards = Parse<RewardList>(R"([{"rarity": "rare", "product_id": "castle_2", "category": "castle",
      "product_exist": true, "ruby": 2, "gold": 150}, {"rarity": "base", "gold": 40}])");
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(*rewards[0], (Reward{"rare", "castle_2", "castle", true, 2, 150}));
  // The second chest names no product. Its missing members fall back to empty strings, false and
  // 0, leaving a reward of gold alone.
  EXPECT_EQ(*rewards[1], (Reward{"base", "", "", false, 0, 40}));
}

TEST(ReportRecords, QuestionReportIsWrittenWithTheTypeName) {
  EXPECT_EQ(Dump(Report::Make(ReportType::Question, "123")), R"({"type":"Question","data":"123"})");
  struct Case {
    const char* name;
    std::optional<ReportType> type;
  };
  // Names match by exact case: "question" and the empty string give no type at all and do not fall
  // back to Other.
  const Case cases[] = {{"Bug", ReportType::Bug},           {"Question", ReportType::Question},
                        {"Feedback", ReportType::Feedback}, {"Other", ReportType::Other},
                        {"question", std::nullopt},         {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseReportType(c.name), c.type) << c.name;
  // Name and type must convert both ways. The list is kept by hand, so a new report type is
  // covered here only once it is added.
  for (auto t : {ReportType::Bug, ReportType::Question, ReportType::Feedback, ReportType::Other})
    EXPECT_EQ(ParseReportType(ReportTypeName(t)), t);
}

TEST(AuthRecords, ValidationRequestWritesNullForAnUnsetName) {
  EXPECT_EQ(Dump(ValidateAuthEventRequest{"09121234567", std::nullopt, "12345"}),
            R"({"identifier":"09121234567","display_name":null,"verification_code":"12345"})");
  // The Persian digits come out as they went in, neither escaped nor turned into ASCII digits.
  EXPECT_EQ(Dump(NewAuthEventRequest{"۰۹۱۲۱۲۳۴۵۶۷", "dev-1"}), R"({"identifier":"۰۹۱۲۱۲۳۴۵۶۷","device_id":"dev-1"})");
  EXPECT_EQ(Parse<AuthTokenResponse>(R"({"token": "abc"})").token, "abc");
}

}  // namespace
}  // namespace Tarkamon
