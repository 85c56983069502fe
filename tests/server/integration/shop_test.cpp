// The shop over HTTP: the catalogue as the client reads it, purchases granted and refused, and the rollback of a
// purchase that fails between the charge and the hand-over.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <stdexcept>

#include "protocol/records/records.hpp"
#include "server/shop/shop_service.hpp"
#include "server/storage/database.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

using nlohmann::ordered_json;

class ShopTest : public ServerTest {
 protected:
  void SetUp() override {
    Options().Fault = [this](std::string_view point) {
      if (failAt == point) throw std::runtime_error("injected failure");
    };
    StartServer();
  }

  Tarkamon::User Account(const std::string& token) { return DataOf<Tarkamon::User>(Get("/account", token)); }
  HttpResult Buy(const std::string& token, const std::string& id) {
    return Post("/shop/validate", {{"product_id", id}, {"token", ""}, {"myket", true}, {"analytics", true}}, token);
  }
  HttpResult BuyWithKey(const std::string& token, const std::string& id, const std::string& key) {
    ordered_json body = {{"product_id", id}, {"token", ""}, {"myket", true}, {"analytics", true}};
    return Client().Send("POST", "/shop/validate", body.dump(),
                         {{"Content-Type", "application/json"}, {"token", token}, {"Purchase-Key", key}});
  }
  static std::set<std::string> Owned(const Tarkamon::User& user) {
    std::set<std::string> ids;
    for (const auto& [category, items] : user.Inventory)
      for (const auto& item : items) ids.insert(item.ProductID);
    return ids;
  }
  int PurchaseRows() {
    auto& db = Service().Database();
    auto lock = db.Lock();
    auto q = db.Prepare("SELECT COUNT(*) FROM purchases");
    q.Step();
    return static_cast<int>(q.Int(0));
  }

  std::string failAt;
};

TEST_F(ShopTest, CatalogueCoversEveryCategoryAndPriceTypeWithPersianTitles) {
  std::string token = GuestToken("device-shop");
  auto shop = DataOf<Tarkamon::CollectionList>(Get("/shop", token));
  ASSERT_GE(shop.size(), 2u);
  std::set<std::string> categories, priceTypes, ids;
  int packs = 0;
  for (const auto& c : shop) {
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->PublicID.empty());
    for (const auto& p : c->Products.value_or(std::vector<Tarkamon::ShopProduct>{})) {
      categories.insert(p.Product.Category);
      priceTypes.insert(p.Product.PriceType);
      EXPECT_TRUE(ids.insert(p.Product.PublicID).second) << p.Product.PublicID;
      EXPECT_GE(static_cast<unsigned char>(p.Product.Title[0]), 0xD8) << "a Persian title: " << p.Product.Title;
      EXPECT_GT(p.Product.Quantity, 0);
      EXPECT_FALSE(p.Bought);
    }
    for (const auto& pack : c->Packs.value_or(std::vector<std::shared_ptr<Tarkamon::Pack>>{})) {
      ++packs;
      priceTypes.insert(pack->PriceType);
      EXPECT_TRUE(ids.insert(pack->PublicID).second) << pack->PublicID;
      EXPECT_GE(static_cast<unsigned char>(pack->Title[0]), 0xD8) << pack->Title;
      ASSERT_TRUE(pack->Products.has_value());
      for (const auto& content : *pack->Products) categories.insert(content.Category);
    }
  }
  EXPECT_GE(packs, 2);
  for (const char* category : {"gold", "ruby", "flag", "flag_base", "sticker", "castle"})
    EXPECT_TRUE(categories.count(category)) << category;
  for (const char* type : {"gold", "ruby", "free", "toman"}) EXPECT_TRUE(priceTypes.count(type)) << type;
}

TEST_F(ShopTest, BoughtFlagsFollowTheCallersInventory) {
  std::string token = GuestToken("device-bought");
  ASSERT_EQ(Buy(token, "sticker_8").Status, 200);  // free
  ASSERT_EQ(Buy(token, "pack_gift").Status, 200);  // free: sticker_6 and gold
  std::set<std::string> owned = Owned(Account(token));
  for (const auto& c : DataOf<Tarkamon::CollectionList>(Get("/shop", token))) {
    for (const auto& p : c->Products.value_or(std::vector<Tarkamon::ShopProduct>{})) {
      bool cosmetic = p.Product.Category != "gold" && p.Product.Category != "ruby";
      EXPECT_EQ(p.Bought, cosmetic && owned.count(p.Product.PublicID) > 0) << p.Product.PublicID;
    }
    for (const auto& pack : c->Packs.value_or(std::vector<std::shared_ptr<Tarkamon::Pack>>{}))
      for (const auto& content : *pack->Products) {
        bool cosmetic = content.Category != "gold" && content.Category != "ruby";
        EXPECT_EQ(content.Bought, cosmetic && owned.count(content.PublicID) > 0) << content.PublicID;
      }
  }
  EXPECT_TRUE(owned.count("sticker_6") && owned.count("sticker_8"));
}

TEST_F(ShopTest, PurchasesChargeAndGrantOrChargeNothing) {
  std::string token = GuestToken("device-buyer");
  struct Event {
    std::string flow, currency;
    int amount;
  };
  struct Case {
    std::string id;
    bool granted;
    int gold, ruby;                   // wallet afterwards
    std::vector<std::string> gained;  // items afterwards, beyond those before
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"flag_2", true, 200, 20, {"flag_2"}, {{"Sink", "gold", 300}}},
      {"flag_2", false, 200, 20, {}, {}},  // owned already
      {"gold_500", true, 700, 10, {}, {{"Sink", "ruby", 10}, {"Source", "gold", 500}}},
      {"pack_royal", false, 700, 10, {}, {}},                                  // 60 rubies, 10 held
      {"ruby_50", false, 700, 10, {}, {}},                                     // 3000 gold, 700 held
      {"pack_treasure", false, 700, 10, {}, {}},                               // toman
      {"gold_3000", false, 700, 10, {}, {}},                                   // toman
      {"sticker_8", true, 700, 10, {"sticker_8"}, {}},                         // free: no sink
      {"pack_gift", true, 800, 10, {"sticker_6"}, {{"Source", "gold", 100}}},  // free pack with gold
      {"pack_gift", false, 800, 10, {}, {}},                                   // its only item is owned
      {"pack_starter", true, 0, 10, {"flag_3", "flagbase_2", "sticker_5"}, {{"Sink", "gold", 800}}},
      {"castle_2", false, 0, 10, {}, {}},  // 700 gold, none held
  };
  for (const auto& c : cases) {
    auto before = Account(token);
    auto r = Buy(token, c.id);
    ASSERT_EQ(r.Status, 200) << c.id << ": " << r.Body;
    auto answer = DataOf<Tarkamon::ValidatePurchaseResponse>(r);
    EXPECT_EQ(answer.Granted, c.granted) << c.id;
    auto after = Account(token);
    EXPECT_EQ(after.Wallet.Gold, c.gold) << c.id;
    EXPECT_EQ(after.Wallet.Ruby, c.ruby) << c.id;
    auto was = Owned(before), now = Owned(after);
    std::vector<std::string> gained;
    for (const auto& id : now)
      if (!was.count(id)) gained.push_back(id);
    EXPECT_EQ(gained, c.gained) << c.id;
    if (!c.granted) {
      EXPECT_EQ(answer.Price, 0) << c.id;
      EXPECT_EQ(after, before) << c.id << ": a refusal changes nothing";
      continue;
    }
    ASSERT_TRUE(answer.Events.has_value()) << c.id;
    ASSERT_EQ(answer.Events->size(), c.events.size()) << c.id;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      const auto& e = *(*answer.Events)[i];
      EXPECT_EQ(e.FlowType, c.events[i].flow) << c.id;
      EXPECT_EQ(e.Currency, c.events[i].currency) << c.id;
      EXPECT_EQ(e.Amount, c.events[i].amount) << c.id;
      EXPECT_EQ(e.ItemID, c.id);
      EXPECT_FALSE(e.ItemType.empty());
    }
    int sink = 0;
    for (const auto& e : c.events)
      if (e.flow == "Sink") sink = e.amount;
    EXPECT_EQ(answer.Price, sink) << c.id << ": the price is what was charged";
  }
}

TEST_F(ShopTest, AFailureBetweenChargeAndGrantRollsEverythingBack) {
  std::string token = GuestToken("device-rollback");
  auto before = Account(token);
  int rows = PurchaseRows();
  failAt = ShopService::kAfterCharge;
  for (const char* id : {"flag_2", "gold_500", "pack_gift"}) {
    EXPECT_TRUE(IsError(Buy(token, id), 500, 500)) << id;
    EXPECT_EQ(Account(token), before) << id << ": nothing charged, nothing granted";
  }
  EXPECT_EQ(PurchaseRows(), rows);
  EXPECT_TRUE(Log().Contains(engine::log::Level::Error, "injected failure"));

  failAt.clear();
  auto r = Buy(token, "flag_2");
  ASSERT_EQ(r.Status, 200);
  EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(r).Granted);
  EXPECT_EQ(Account(token).Wallet.Gold, before.Wallet.Gold - 300);
  EXPECT_EQ(PurchaseRows(), rows + 1);
}

TEST_F(ShopTest, ARepeatedPurchaseKeyGetsTheFirstAnswerAndChargesNothing) {
  std::string token = GuestToken("device-key");
  std::string other = GuestToken("device-key-2");
  auto first = BuyWithKey(token, "gold_500", "tap-1");
  ASSERT_EQ(first.Status, 200) << first.Body;
  auto answer = DataOf<Tarkamon::ValidatePurchaseResponse>(first);
  EXPECT_TRUE(answer.Granted);
  auto paid = Account(token);
  int rows = PurchaseRows();

  for (int i = 0; i < 3; ++i) {
    auto again = BuyWithKey(token, "gold_500", "tap-1");
    ASSERT_EQ(again.Status, 200);
    EXPECT_EQ(engine::json::Dump(DataOf<Tarkamon::ValidatePurchaseResponse>(again)), engine::json::Dump(answer));
    EXPECT_EQ(Account(token), paid) << "nothing charged or granted again";
  }
  EXPECT_EQ(PurchaseRows(), rows);

  // The key belongs to one player; another key, or none, is a new purchase.
  EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(BuyWithKey(other, "gold_500", "tap-1")).Granted);
  EXPECT_EQ(Account(other).Wallet.Ruby, paid.Wallet.Ruby);
  EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(Buy(token, "gold_500")).Granted);
  EXPECT_EQ(Account(token).Wallet.Ruby, paid.Wallet.Ruby - 10);

  // A refusal under a key is answered the same way even once the balance would allow it.
  auto refused = BuyWithKey(token, "gold_500", "tap-2");
  EXPECT_FALSE(DataOf<Tarkamon::ValidatePurchaseResponse>(refused).Granted);

  for (const std::string& bad : {std::string(200, 'k'), std::string("a b"), std::string("\x7f")})
    EXPECT_TRUE(IsError(BuyWithKey(token, "gold_500", bad), 400, 2001));
}

TEST_F(ShopTest, APurchaseKeySentAgainForAnotherProductIsRefusedAndChargesNothing) {
  std::string token = GuestToken("device-key-reuse");
  ASSERT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(BuyWithKey(token, "gold_500", "tap-1")).Granted);
  auto afterFirst = Account(token);
  int rows = PurchaseRows();
  // The first purchase was granted, and later a refusal under a key: both keys belong to their product.
  ASSERT_FALSE(DataOf<Tarkamon::ValidatePurchaseResponse>(BuyWithKey(token, "pack_treasure", "tap-2")).Granted);
  for (const auto& [product, key] : std::vector<std::pair<std::string, std::string>>{
           {"gold_1200", "tap-1"}, {"flag_2", "tap-1"}, {"sticker_8", "tap-1"}, {"gold_500", "tap-2"}}) {
    EXPECT_TRUE(IsError(BuyWithKey(token, product, key), 409, 409)) << product << " under " << key;
    EXPECT_EQ(Account(token), afterFirst) << product << " under " << key << ": nothing charged or granted";
  }
  EXPECT_EQ(PurchaseRows(), rows);
  // The key still answers its own product with the first answer.
  EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(BuyWithKey(token, "gold_500", "tap-1")).Granted);
  EXPECT_EQ(Account(token), afterFirst);
}

TEST_F(ShopTest, TheInventoryResetIsOffOnANormalStart) {
  std::string token = GuestToken("device-no-reset");
  ASSERT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(Buy(token, "flag_2")).Granted);
  auto before = Account(token);
  EXPECT_TRUE(IsError(Post("/inventory/reset", nullptr, token), 404, 404));
  EXPECT_EQ(Account(token), before);
}

class ShopResetTest : public ShopTest {
 protected:
  void SetUp() override {
    Options().InventoryReset = true;
    ShopTest::SetUp();
  }
};

TEST_F(ShopResetTest, AFreeEntryIsGivenOncePerAccountWhateverIsReset) {
  std::string token = GuestToken("device-gift");
  const int startGold = Account(token).Wallet.Gold;
  int granted = 0;
  for (int loop = 0; loop < 10; ++loop) {
    for (const char* id : {"pack_gift", "sticker_8"})
      granted += DataOf<Tarkamon::ValidatePurchaseResponse>(Buy(token, id)).Granted ? 1 : 0;
    ASSERT_EQ(Post("/inventory/reset", nullptr, token).Status, 200);
  }
  EXPECT_EQ(granted, 2) << "each free entry once";
  auto after = Account(token);
  EXPECT_EQ(after.Wallet.Gold, startGold + 100);
  EXPECT_EQ(Owned(after).count("sticker_6"), 0u) << "the reset took the gift's sticker and gave nothing back";
  // Under a purchase key too, and after a restart.
  RestartServer();
  EXPECT_FALSE(DataOf<Tarkamon::ValidatePurchaseResponse>(BuyWithKey(token, "pack_gift", "gift-again")).Granted);
  EXPECT_EQ(Account(token).Wallet.Gold, startGold + 100);
  // Another account gets its own gift.
  std::string other = GuestToken("device-gift-2");
  EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(Buy(other, "pack_gift")).Granted);
}

TEST_F(ShopTest, APurchaseRetriedAfterItsAnswerWasLostIsChargedOnce) {
  std::string token = GuestToken("device-late");
  auto before = Account(token);
  ordered_json body = {{"product_id", "gold_500"}, {"token", ""}, {"myket", true}, {"analytics", true}};
  std::string text = body.dump();
  std::string request =
      "POST /shop/validate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "token: " +
      token + "\r\nPurchase-Key: tap-late\r\nContent-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
  // The first attempt reaches the backend, and its caller stops listening before the answer.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(Service().Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  ::shutdown(fd, SHUT_WR);
  char byte;
  (void)::recv(fd, &byte, 1, 0);  // the late answer, never read as one
  ::close(fd);

  auto retry = BuyWithKey(token, "gold_500", "tap-late");
  ASSERT_EQ(retry.Status, 200) << retry.Body;
  EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(retry).Granted);
  auto after = Account(token);
  EXPECT_EQ(after.Wallet.Ruby, before.Wallet.Ruby - 10);
  EXPECT_EQ(after.Wallet.Gold, before.Wallet.Gold + 500);
}

}  // namespace
}  // namespace tarkamon::server::testing
