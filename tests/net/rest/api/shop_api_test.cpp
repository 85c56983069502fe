#include "net/rest/api/shop_api.hpp"

#include <gtest/gtest.h>

#include "engine/json/record_io.hpp"
#include "net/rest/api/api_fixture.hpp"
#include "net/rest/core/web_request_base.hpp"

namespace {

using engine::analytics::EventKind;
using engine::analytics::ResourceFlow;
using namespace Tarkamon;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Section "s1": single entries f1 (market id m-f1) and a gold pack "g100"; bundle "b1" (flag f9 + gold);
// bundle "f1" sharing its id with the single entry. Section "s2": another single entry f1 and no packs.
const char* kShop = R"([
  {"public_id":"s1",
   "products":[{"product":{"public_id":"f1","market_id":"m-f1","category":"flag"}},
               {"product":{"public_id":"g100","category":"gold"}}],
   "packs":[{"public_id":"b1","products":[{"public_id":"f9","category":"flag"},{"public_id":"gold","category":"gold"}]},
            {"public_id":"f1","products":[{"public_id":"c2","category":"castle"},{"public_id":"s5","category":"sticker"}]}]},
  {"public_id":"s2","products":[{"product":{"public_id":"f1","category":"flag"}}]},
  {"public_id":"s3"}
])";

class ShopApiTest : public rest_testing::ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    TarkamonClient::SetShop(engine::json::Parse<CollectionList>(kShop));
  }
  std::vector<engine::analytics::Event> Resources() const { return analytics->Events(EventKind::Resource); }
};

TEST_F(ShopApiTest, ItemsInWalksEveryCollectionEntriesBeforeBundles) {
  struct Case {
    const char* id;
    Pairs items;
  };
  const std::vector<Case> cases = {
      {"b1", {{"flag", "f9"}, {"gold", "gold"}}},
      {"g100", {{"gold", "g100"}}},
      {"m-f1", {{"flag", "f1"}}},  // matched by market id, yields the public id
      {"f1", {{"flag", "f1"}, {"castle", "c2"}, {"sticker", "s5"}, {"flag", "f1"}}},
      {"F1", {}},  // exact, case-sensitive
      {"nothing", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ShopAPI::ItemsIn(c.id), c.items) << c.id;
}

TEST_F(ShopApiTest, ItemsInOfAnAbsentShopIsEmpty) {
  TarkamonClient::SetShop(std::nullopt);
  EXPECT_TRUE(ShopAPI::ItemsIn("b1").empty());
}

TEST_F(ShopApiTest, GrantedPurchaseSendsSignedResourceEventsAndOneUnlockPerNonCurrencyItem) {
  server.Enqueue({200, R"({"data":{"granted":true,"price_type":"gold","price":50,"events":[
      {"flow_type":"sink","currency":"gold","amount":50,"item_type":"Bundle","item_id":"b1"},
      {"flow_type":"Source","currency":"ruby","amount":-1,"item_type":"Bundle","item_id":"b1"}]}})"});
  auto response = Await(ShopAPI::ValidatePurchase("b1", "", true));
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->Granted);
  EXPECT_EQ(response->Price, 50);

  EXPECT_EQ(server.Requests().at(0).Body, R"({"product_id":"b1","token":"","myket":true,"analytics":true})");
  auto resources = Resources();
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].flow, ResourceFlow::Sink);
  EXPECT_EQ(resources[0].amount, 50);
  EXPECT_EQ(resources[0].currency, "Coins");
  EXPECT_EQ(resources[0].itemType, "Bundle");
  EXPECT_EQ(resources[0].itemId, "b1");
  EXPECT_EQ(resources[1].flow, ResourceFlow::Source);
  EXPECT_EQ(resources[1].amount, 1);
  EXPECT_EQ(resources[1].currency, "Gems");
  EXPECT_EQ(analytics->DesignNames(), std::vector<std::string>{"ItemUnlock:flag:f9:Shop"});
}

TEST_F(ShopApiTest, GrantedPurchaseOfAnIdSharedByEntryAndBundleUnlocksInItemsInOrder) {
  server.Enqueue({200, R"({"data":{"granted":true}})"});
  Await(ShopAPI::ValidatePurchase("f1", "", true));
  EXPECT_TRUE(Resources().empty());
  EXPECT_EQ(analytics->DesignNames(),
            (std::vector<std::string>{"ItemUnlock:flag:f1:Shop", "ItemUnlock:castle:c2:Shop",
                                      "ItemUnlock:sticker:s5:Shop", "ItemUnlock:flag:f1:Shop"}));
}

TEST_F(ShopApiTest, PurchaseThatIsNotGrantedSendsNothing) {
  server.Enqueue({200, R"({"data":{"granted":false,"events":[{"flow_type":"Sink","currency":"gold","amount":50}]}})"});
  auto response = Await(ShopAPI::ValidatePurchase("b1", "", true));
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->Granted);
  EXPECT_TRUE(analytics->Events(EventKind::Resource).empty());
  EXPECT_TRUE(analytics->DesignNames().empty());
}

TEST_F(ShopApiTest, PurchaseAnsweredWithNullDataGivesNoResponseAndNoAnalytics) {
  server.Enqueue({200, R"({"data":null})"});
  EXPECT_EQ(Await(ShopAPI::ValidatePurchase("b1", "", true)), nullptr);
  EXPECT_TRUE(analytics->Events().empty());
}

TEST_F(ShopApiTest, SinkOfTheSmallestIntegerStaysASink) {
  ValidatePurchaseResponse r;
  r.Granted = true;
  auto e = std::make_shared<PurchaseEvent>();
  e->FlowType = "SINK";
  e->Currency = "gold";
  e->Amount = std::numeric_limits<std::int32_t>::min();
  r.Events = std::vector<std::shared_ptr<PurchaseEvent>>{e};
  ShopAPI::SendPurchaseAnalytics(r, "none");
  auto resources = Resources();
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].flow, ResourceFlow::Sink);
  EXPECT_EQ(resources[0].amount, 2147483648.0);
}

TEST_F(ShopApiTest, APurchaseWhoseAnswerWasLostIsRetriedWithTheSameKey) {
  server.Enqueue({503, ""});
  server.Enqueue({200, R"({"data":{"granted":true,"price_type":"gold","price":50}})"});
  auto response = Await(ShopAPI::ValidatePurchase("b1", "", true));
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->Granted);
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  auto first = seen[0].Header(WebRequestBase::kPurchaseKeyHeader);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 36u);
  EXPECT_EQ(seen[1].Header(WebRequestBase::kPurchaseKeyHeader), first);
  EXPECT_EQ(seen[1].Header("token"), seen[0].Header("token"));
}

TEST_F(ShopApiTest, EachTapHasItsOwnKeyAndAGivenKeyIsSentAsItIs) {
  for (int i = 0; i < 3; ++i) server.Enqueue({200, R"({"data":{"granted":false}})"});
  Await(ShopAPI::ValidatePurchase("b1", "", true));
  Await(ShopAPI::ValidatePurchase("b1", "", true));
  Await(ShopAPI::ValidatePurchase("b1", "", true, std::string("tap-7")));
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].Header(WebRequestBase::kPurchaseKeyHeader), seen[1].Header(WebRequestBase::kPurchaseKeyHeader));
  EXPECT_EQ(seen[2].Header(WebRequestBase::kPurchaseKeyHeader), std::optional<std::string>("tap-7"));
}

}  // namespace
