#include <gtest/gtest.h>

#include <functional>

#include "net/rest/api/api_fixture.hpp"
#include "net/rest/api/inventory_api.hpp"
#include "net/rest/api/leaderboard_api.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/api/report_api.hpp"
#include "net/rest/api/reward_api.hpp"
#include "net/rest/api/server_api.hpp"
#include "net/rest/api/shop_api.hpp"
#include "net/rest/core/api_exception.hpp"

namespace {

using namespace std::chrono_literals;
using rest_testing::As;
using rest_testing::What;
using namespace Tarkamon;
using testing_support::RecordedRequest;
using testing_support::ScriptedReply;

const char* kUserData = R"({"data":{
  "account":{"user_id":"u-7","is_guest":true,"created_at":"2025-03-01T10:20:30Z"},
  "profile":{"user_id":"u-7","display_name":"بازیکن","picture_url":null,"created_at":"2025-03-01T10:20:30Z"},
  "stats":{"user_id":"u-7","xp":1200,"score":55,"win_count":3,"loss_count":2,"game_count":5,
           "created_at":"2025-03-01T10:20:30Z","updated_at":"2025-03-02T00:00:00Z"},
  "wallet":{"user_id":"u-7","ruby":4,"gold":300,"created_at":"2025-03-01T10:20:30Z"},
  "inventory":{"flag":[{"category":"flag","product_id":"f1","selected":true,"title":"پرچم","rarity":"base"}]}}})";

class EndpointsTest : public rest_testing::ApiFixture {
 protected:
  // Answers by path; records what was asked.
  void Route(std::map<std::string, ScriptedReply> routes) {
    server.SetHandler([routes = std::move(routes)](const RecordedRequest& r) {
      auto it = routes.find(r.Target);
      return it == routes.end() ? ScriptedReply{404, ""} : it->second;
    });
  }
  RecordedRequest Only() {
    auto seen = server.Requests();
    EXPECT_EQ(seen.size(), 1u);
    return seen.empty() ? RecordedRequest{} : seen.back();
  }
};

TEST_F(EndpointsTest, EachEndpointUsesItsMethodPathAndHeaders) {
  struct Case {
    const char* name;
    std::function<bool()> call;  // true when the task completed without failure
    const char* method;
    const char* path;
    bool token;
  };
  Route({{"/account", {200, kUserData}},
         {"/profile", {200, R"({"data":{"profile":{"display_name":"x"}}})"}},
         {"/stats", {200, R"({"data":{"stats":{"xp":1}}})"}},
         {"/wallet", {200, R"({"data":{"gold":1}})"}},
         {"/inventory", {200, R"({"data":{}})"}},
         {"/inventory/select", {200, R"({"data":true})"}},
         {"/inventory/reset", {200, R"({"data":true})"}},
         {"/leaderboard", {200, R"({"data":{"global":[]}})"}},
         {"/report", {200, R"({"data":{"ok":true}})"}},
         {"/reward", {200, R"({"data":[]})"}},
         {"/version", {200, R"({"data":"v0.2-beta"})"}},
         {"/shop", {200, R"({"data":[]})"}},
         {"/shop/validate", {200, R"({"data":{"granted":false}})"}}});
  TarkamonClient::SetUser(std::make_shared<User>());
  auto run = [this](auto task) {
    if (!RunToEnd(task)) return false;
    if (task.Failed()) ADD_FAILURE() << What(task.Exception());
    return !task.Failed();
  };
  const std::vector<Case> cases = {
      {"AccountAPI.Get", [&] { return run(AccountAPI::Get()); }, "GET", "/account", true},
      {"UserAPI.Get", [&] { return run(UserAPI::Get()); }, "GET", "/account", true},
      {"ProfileAPI.Get", [&] { return run(ProfileAPI::Get()); }, "GET", "/profile", true},
      {"StatsAPI.Get", [&] { return run(StatsAPI::Get()); }, "GET", "/stats", true},
      {"WalletAPI.Get", [&] { return run(WalletAPI::Get()); }, "GET", "/wallet", true},
      {"InventoryAPI.GetInventory", [&] { return run(InventoryAPI::GetInventory()); }, "GET", "/inventory", true},
      {"InventoryAPI.SelectInventoryItem", [&] { return run(InventoryAPI::SelectInventoryItem("f1", "flag", "f0")); },
       "POST", "/inventory/select", true},
      {"InventoryAPI.Reset", [&] { return run(InventoryAPI::Reset()); }, "POST", "/inventory/reset", true},
      {"LeaderboardAPI.GetTopPlayers", [&] { return run(LeaderboardAPI::GetTopPlayers()); }, "GET", "/leaderboard",
       true},
      {"ReportAPI.Report", [&] { return run(ReportAPI::Report(ReportType::Bug, "x")); }, "POST", "/report", true},
      {"RewardAPI.GetRewards", [&] { return run(RewardAPI::GetRewards()); }, "GET", "/reward", true},
      {"ServerAPI.Get", [&] { return run(ServerAPI::Get()); }, "GET", "/version", false},
      {"ShopAPI.GetProducts", [&] { return run(ShopAPI::GetProducts()); }, "GET", "/shop", true},
      {"ShopAPI.ValidatePurchase", [&] { return run(ShopAPI::ValidatePurchase("p1", "", true)); }, "POST",
       "/shop/validate", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = server.RequestCount();
    EXPECT_TRUE(c.call());
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back().Method, c.method);
    EXPECT_EQ(seen.back().Target, c.path);
    EXPECT_EQ(seen.back().Header("token"), c.token ? std::optional<std::string>(kToken) : std::nullopt);
    EXPECT_EQ(seen.back().Header("Content-Type"),
              std::string(c.method) == "POST" ? std::optional<std::string>("application/json") : std::nullopt);
  }
  EXPECT_FALSE(log.Contains(kToken));
}

TEST_F(EndpointsTest, UserApiTakesTheWholeDataWhileAccountApiTakesItsAccountMember) {
  Route({{"/account", {200, kUserData}}});
  auto user = Await(UserAPI::Get());
  ASSERT_TRUE(user);
  EXPECT_EQ(user->Account.UserId, "u-7");
  EXPECT_TRUE(user->Account.IsGuest);
  EXPECT_FALSE(user->Account.UpdatedAt.has_value());
  EXPECT_EQ(user->Profile.DisplayName, "بازیکن");
  EXPECT_EQ(user->Stats.GameCount, 5);
  EXPECT_TRUE(user->Stats.UpdatedAt.has_value());
  EXPECT_EQ(user->Wallet.Gold, 300);
  ASSERT_EQ(user->Inventory.size(), 1u);  // no key for a category the player owns nothing of
  EXPECT_EQ(user->Inventory.at("flag").at(0).Title, "پرچم");
  EXPECT_EQ(TarkamonClient::User(), nullptr);  // storing is the caller's job

  TarkamonClient::SetUser(user);
  Account account = Await(AccountAPI::Get());
  EXPECT_EQ(account.UserId, "u-7");
  EXPECT_EQ(TarkamonClient::User()->Account, account);
}

TEST_F(EndpointsTest, PartEndpointsCopyTheirResultIntoTheStoredUser) {
  Route({{"/profile", {200, R"({"data":{"profile":{"user_id":"u","display_name":"new"}}})"}},
         {"/stats", {200, R"({"data":{"stats":{"xp":99}}})"}},
         {"/wallet", {200, R"({"data":{"ruby":2,"gold":77}})"}},
         {"/inventory", {200, R"({"data":{"castle":[{"category":"castle","product_id":"c1"}]}})"}}});
  auto user = std::make_shared<User>();
  TarkamonClient::SetUser(user);
  Await(ProfileAPI::Get());
  Await(StatsAPI::Get());
  Wallet w = Await(WalletAPI::Get());
  Await(InventoryAPI::GetInventory());
  EXPECT_EQ(user->Profile.DisplayName, "new");
  EXPECT_EQ(user->Stats.Xp, 99);
  EXPECT_EQ(user->Wallet.Gold, 77);
  EXPECT_EQ(w.Ruby, 2);
  ASSERT_EQ(user->Inventory.count("castle"), 1u);
  EXPECT_EQ(user->Inventory.at("castle")[0].ProductID, "c1");
}

TEST_F(EndpointsTest, FailedCallsStoreAndCacheNothing) {
  server.SetHandler([](const RecordedRequest&) { return ScriptedReply{404, R"({"error":{"code":404}})"}; });
  auto user = std::make_shared<User>();
  user->Wallet.Gold = 5;
  TarkamonClient::SetUser(user);
  EXPECT_TRUE(As<ApiException>(AwaitFailure(WalletAPI::Get())));
  EXPECT_TRUE(As<ApiException>(AwaitFailure(InventoryAPI::GetInventory())));
  EXPECT_TRUE(As<ApiException>(AwaitFailure(LeaderboardAPI::GetTopPlayers())));
  EXPECT_TRUE(As<ApiException>(AwaitFailure(ShopAPI::GetProducts())));
  EXPECT_EQ(user->Wallet.Gold, 5);
  EXPECT_EQ(CacheManager::Count(), 0u);
  EXPECT_FALSE(TarkamonClient::Shop().has_value());
}

TEST_F(EndpointsTest, SelectInventoryItemWithoutItemToDeselectSendsNull) {
  Route({{"/inventory/select", {200, R"({"data":true})"}}});
  EXPECT_TRUE(Await(InventoryAPI::SelectInventoryItem("f2", "flag", std::nullopt)));
  EXPECT_EQ(Only().Body, R"({"selected_product_id":"f2","category":"flag","deselected_product_id":null})");
}

TEST_F(EndpointsTest, SelectInventoryItemWithAnItemToDeselectNamesIt) {
  Route({{"/inventory/select", {200, R"({"data":false})"}}});
  EXPECT_FALSE(Await(InventoryAPI::SelectInventoryItem("f2", "flag", "f1")));
  EXPECT_EQ(Only().Body, R"({"selected_product_id":"f2","category":"flag","deselected_product_id":"f1"})");
}

TEST_F(EndpointsTest, ReportSendsTheTypeNameAndReturnsOk) {
  Route({{"/report", {200, R"({"data":{"ok":true}})"}}});
  EXPECT_TRUE(Await(ReportAPI::Report(ReportType::Question, "57")));
  EXPECT_EQ(Only().Body, R"({"type":"Question","data":"57"})");
}

TEST_F(EndpointsTest, InventoryIsStoredThenCachedForTwoMinutesOrTheGivenDuration) {
  Route({{"/inventory", {200, R"({"data":{"flag":[{"category":"flag","product_id":"f1"}]}})"}}});
  TarkamonClient::SetUser(std::make_shared<User>());
  InventoryMap fetched = Await(InventoryAPI::GetInventory());
  InventoryMap cached;
  ASSERT_TRUE(CacheManager::TryGet("inventory", cached));
  EXPECT_EQ(cached, fetched);
  EXPECT_EQ(TarkamonClient::User()->Inventory, fetched);
  harness.Clock().SetUtc(harness.Clock().UtcNow() + 2min + 1s);
  EXPECT_FALSE(CacheManager::TryGet("inventory", cached));

  Await(InventoryAPI::GetInventory(0min));
  harness.Clock().SetUtc(harness.Clock().UtcNow() + 1ms);
  EXPECT_FALSE(CacheManager::TryGet("inventory", cached));
}

TEST_F(EndpointsTest, LeaderboardIsStoredAndCached) {
  Route({{"/leaderboard",
          {200, R"({"data":{"global":[{"user_id":"a","rank":1},{"user_id":"b","rank":2}],"player":{"rank":9}}})"}}});
  Leaderboard board = Await(LeaderboardAPI::GetTopPlayers());
  ASSERT_EQ(board.Global.size(), 2u);
  EXPECT_EQ(board.Global[1].UserId, "b");
  EXPECT_EQ(TarkamonClient::Leaderboard(), board);
  Leaderboard cached;
  EXPECT_TRUE(CacheManager::TryGet("leaderboard", cached));
  EXPECT_EQ(cached, board);
  harness.Clock().SetUtc(harness.Clock().UtcNow() + 2min + 1s);
  EXPECT_FALSE(CacheManager::TryGet("leaderboard", cached));
}

TEST_F(EndpointsTest, ShopIsCachedForTenMinutesAndStoredAsTheSameSharedRecords) {
  Route({{"/shop", {200, R"({"data":[{"public_id":"s1","products":[{"product":{"public_id":"p1"}}]}]})"}}});
  CollectionList shop = Await(ShopAPI::GetProducts());
  ASSERT_EQ(shop.size(), 1u);
  EXPECT_FALSE(shop[0]->Packs.has_value());
  ASSERT_TRUE(TarkamonClient::Shop());
  EXPECT_EQ(TarkamonClient::Shop()->at(0).get(), shop[0].get());
  CollectionList cached;
  harness.Clock().SetUtc(harness.Clock().UtcNow() + 9min);
  ASSERT_TRUE(CacheManager::TryGet("shop", cached));
  EXPECT_EQ(cached.at(0).get(), shop[0].get());
  harness.Clock().SetUtc(harness.Clock().UtcNow() + 1min + 1s);
  EXPECT_FALSE(CacheManager::TryGet("shop", cached));
}

TEST_F(EndpointsTest, RewardsAndVersionAreReturnedAsSent) {
  Route({{"/reward", {200, R"({"data":[{"rarity":"epic","gold":10},{"rarity":"good","product_id":"f3"}]})"}},
         {"/version", {200, R"({"data":"v0.2-beta"})"}}});
  RewardList rewards = Await(RewardAPI::GetRewards());
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0]->Rarity, "epic");
  EXPECT_EQ(rewards[1]->ProductId, "f3");
  EXPECT_FALSE(TarkamonClient::Rewards().has_value());
  EXPECT_EQ(Await(ServerAPI::Get()), "v0.2-beta");
}

}  // namespace
