// The client's own endpoint calls (the request layer, its envelope keys and the shared records) against the real
// service: whatever the client unwraps must be what the service wrote, and its refusals must reach the client as
// the ApiException with the code and message the sign-in screens read.
#include <exception>
#include <optional>
#include <stdexcept>

#include "engine/async/task.hpp"
#include "engine/json/record_io.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "game/api/game_api.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/api/inventory_api.hpp"
#include "net/rest/api/leaderboard_api.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/api/report_api.hpp"
#include "net/rest/api/reward_api.hpp"
#include "net/rest/api/server_api.hpp"
#include "net/rest/api/shop_api.hpp"
#include "net/rest/core/api_exception.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "server/player/player_store.hpp"
#include "server/shop/shop_service.hpp"
#include "server_fixture.hpp"
#include "support/engine_harness.hpp"

namespace tarkamon::server::testing {
namespace {

using Tarkamon::ApiException;
using Tarkamon::TarkamonClient;

class ClientCallsTest : public ServerTest {
 protected:
  void SetUp() override {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    TarkamonClient::Reset();
    Options().InventoryReset = true;  // the client's reset call is exercised here
    StartServer();
    TarkamonClient::SetBaseUrl(Service().BaseUrl());
  }
  void TearDown() override {
    TarkamonClient::Reset();
    engine::settings::Install(nullptr);
  }

  // Runs frames until the task ends; the HTTP client's thread needs real time between them.
  template <class T>
  bool RunToEnd(engine::Task<T>& task) {
    return harness.RunUntil([&] { return task.Done(); }, 5000, -1, 2);
  }
  template <class T>
  T Await(engine::Task<T> task) {
    if (!RunToEnd(task)) throw std::runtime_error("the call did not finish");
    return task.Result();
  }
  // The ApiException the call ended with; fails the test when it ended otherwise.
  template <class T>
  std::optional<ApiException> Refusal(engine::Task<T> task) {
    if (!RunToEnd(task)) {
      ADD_FAILURE() << "the call did not finish";
      return std::nullopt;
    }
    try {
      if (auto error = task.Exception()) std::rethrow_exception(error);
      ADD_FAILURE() << "the call succeeded";
    } catch (const ApiException& e) {
      return e;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not an ApiException: " << e.what();
    }
    return std::nullopt;
  }
  static ::testing::AssertionResult Refused(const std::optional<ApiException>& e, std::int64_t status, int code) {
    if (!e) return ::testing::AssertionFailure() << "no ApiException";
    if (e->HttpStatusCode != status) return ::testing::AssertionFailure() << "status " << e->HttpStatusCode;
    if (!e->Error) return ::testing::AssertionFailure() << "no structured error";
    if (e->Error->Code != code) return ::testing::AssertionFailure() << "code " << e->Error->Code;
    return ::testing::AssertionSuccess();
  }

  testing_support::EngineHarness harness;
};

TEST_F(ClientCallsTest, EveryPlayerCallReadsWhatTheServiceWrote) {
  std::string token = Await(Tarkamon::AuthEventAPI::RegisterAsGuest("client-calls-device"));
  ASSERT_FALSE(token.empty());
  TarkamonClient::SetToken(token);
  EXPECT_EQ(Await(Tarkamon::ServerAPI::Get()), TarkamonClient::ServerVersion());

  auto user = Await(Tarkamon::UserAPI::Get());
  ASSERT_TRUE(user);
  const std::string id = user->Account.UserId;
  EXPECT_EQ(*user, Service().Players().GetUser(id));
  TarkamonClient::SetUser(user);
  EXPECT_EQ(Await(Tarkamon::AccountAPI::Get()), user->Account);
  EXPECT_EQ(Await(Tarkamon::ProfileAPI::Get()), user->Profile);
  EXPECT_EQ(Await(Tarkamon::StatsAPI::Get()), user->Stats);
  EXPECT_EQ(Await(Tarkamon::WalletAPI::Get()), user->Wallet);
  EXPECT_EQ(Await(Tarkamon::InventoryAPI::GetInventory()), user->Inventory);
  EXPECT_EQ(Await(Tarkamon::LeaderboardAPI::GetTopPlayers()), Service().Players().GetLeaderboard(id));

  EXPECT_TRUE(Await(Tarkamon::InventoryAPI::SelectInventoryItem("sticker_4", "sticker", std::nullopt)));
  EXPECT_TRUE(Service().Players().GetInventory(id).at("sticker").at(3).Selected);
  EXPECT_TRUE(Await(Tarkamon::InventoryAPI::Reset()));
  EXPECT_EQ(Service().Players().GetInventory(id), user->Inventory);
  EXPECT_TRUE(Await(Tarkamon::ReportAPI::Report(Tarkamon::ReportType::Question, "57")));

  Service().Players().GrantChest(id, "rare", "castle_2", 30, 1);
  auto rewards = Await(Tarkamon::RewardAPI::GetRewards());
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(*rewards[0], (Tarkamon::Reward{"rare", "castle_2", "castle", false, 1, 30}));
  EXPECT_TRUE(Await(Tarkamon::RewardAPI::GetRewards()).empty());

  auto shop = Await(Tarkamon::ShopAPI::GetProducts());
  EXPECT_EQ(engine::json::Dump(shop), engine::json::Dump(Service().Shop().GetShop(id)));
  auto bought = Await(Tarkamon::ShopAPI::ValidatePurchase("flag_2", "", true));
  ASSERT_TRUE(bought);
  EXPECT_TRUE(bought->Granted);
  EXPECT_EQ(bought->PriceType, "gold");
  EXPECT_EQ(bought->Price, 300);
  ASSERT_TRUE(bought->Events.has_value());
  ASSERT_EQ(bought->Events->size(), 1u);
  EXPECT_EQ(*bought->Events->at(0), (Tarkamon::PurchaseEvent{"Sink", "gold", 300, "flag", "flag_2"}));
  auto toman = Await(Tarkamon::ShopAPI::ValidatePurchase("gold_3000", "", true));
  ASSERT_TRUE(toman);
  EXPECT_FALSE(toman->Granted);
  EXPECT_EQ(Await(Tarkamon::WalletAPI::Get()).Gold, 500 + 30 - 300);

  auto active = Await(Tarkamon::GameAPI::IsActiveGame());
  EXPECT_FALSE(active.Active);
  EXPECT_FALSE(active.MatchedPlayer.has_value());
}

TEST_F(ClientCallsTest, PhoneSignInAndItsRefusalsReachTheClientAsTheScreensReadThem) {
  const std::string phone = "09121230000";
  EXPECT_TRUE(Await(Tarkamon::AuthEventAPI::NewAuthEvent("۰۹۱۲۱۲۳۰۰۰۰", "client-device")));
  auto again = Refusal(Tarkamon::AuthEventAPI::NewAuthEvent(phone, "client-device"));
  ASSERT_TRUE(Refused(again, 409, 3003));
  EXPECT_EQ(again->Error->Message, "true") << "the number has no account yet";

  std::string code = LastCode(phone);
  std::string wrong = code == "11111" ? "22222" : "11111";
  EXPECT_TRUE(Refused(Refusal(Tarkamon::AuthEventAPI::ValidateAuthEvent(phone, "Client_1", wrong)), 400, 3001));
  EXPECT_TRUE(Refused(Refusal(Tarkamon::AuthEventAPI::ValidateAuthEvent(phone, "Admin_1", code)), 422, 2002));
  EXPECT_TRUE(Refused(Refusal(Tarkamon::AuthEventAPI::ValidateAuthEvent(phone, "", code)), 400, 2001));

  std::string token = Await(Tarkamon::AuthEventAPI::ValidateAuthEvent(phone, "Client_1", code));
  EXPECT_EQ(TarkamonClient::Token(), token);
  auto user = Await(Tarkamon::UserAPI::Get());
  ASSERT_TRUE(user);
  EXPECT_FALSE(user->Account.IsGuest);
  EXPECT_EQ(user->Profile.DisplayName, "Client_1");

  ClockNow().Advance(std::chrono::seconds(121));
  EXPECT_FALSE(Await(Tarkamon::AuthEventAPI::NewAuthEvent(phone, "client-device")));
  auto known = Refusal(Tarkamon::AuthEventAPI::NewAuthEvent(phone, "client-device"));
  ASSERT_TRUE(Refused(known, 409, 3003));
  EXPECT_EQ(known->Error->Message, "false") << "the number has an account";

  TarkamonClient::SetTokenInMemory("not-a-session");
  EXPECT_TRUE(Refused(Refusal(Tarkamon::UserAPI::Get()), 401, 401));
  EXPECT_TRUE(Refused(Refusal(Tarkamon::GameAPI::IsActiveGame()), 401, 401));
}

}  // namespace
}  // namespace tarkamon::server::testing
