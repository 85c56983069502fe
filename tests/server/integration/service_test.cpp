// The service as a whole: what survives a restart, the information paths, the embedded mode.
#include <thread>

#include "protocol/records/records.hpp"
#include "protocol/wire/matched_player.hpp"
#include "server/api/api.hpp"
#include "server/storage/database.hpp"
#include "server/storage/migrations.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

using nlohmann::ordered_json;
using namespace std::chrono_literals;

class ServiceTest : public ServerTest {};

TEST_F(ServiceTest, RestartKeepsAccountsSessionsPurchasesAndPendingCodes) {
  StartServer();
  std::string guest = GuestToken("device-restart");
  std::string phone = PhoneToken("09121110000", "Restart_Me");
  ASSERT_EQ(Post("/shop/validate", {{"product_id", "flag_2"}}, phone).Status, 200);
  ASSERT_EQ(Post("/inventory/select", {{"selected_product_id", "flag_2"}, {"category", "flag"}}, phone).Status, 200);
  auto guestBefore = Get("/account", guest).Body;
  auto phoneBefore = Get("/account", phone).Body;
  ClockNow().Advance(121s);
  ASSERT_EQ(PostNoToken("/auth/initiate", {{"identifier", "09121110000"}, {"device_id", "d"}}).Status, 200);
  std::string code = LastCode("09121110000");

  RestartServer();
  EXPECT_EQ(Get("/account", guest).Body, guestBefore);
  EXPECT_EQ(Get("/account", phone).Body, phoneBefore);
  EXPECT_EQ(DataOf<Tarkamon::User>(Get("/account", GuestToken("device-restart"))).Account.UserId,
            DataOf<Tarkamon::User>(Get("/account", guest)).Account.UserId);
  EXPECT_TRUE(IsError(PostNoToken("/auth/initiate", {{"identifier", "09121110000"}, {"device_id", "d"}}), 409, 3003));
  auto validate = PostNoToken("/auth/validate",
                              {{"identifier", "09121110000"}, {"display_name", nullptr}, {"verification_code", code}});
  ASSERT_EQ(validate.Status, 200) << validate.Body;
  EXPECT_EQ(Get("/account", DataOf<std::string>(validate, "token")).Body, phoneBefore);
}

TEST_F(ServiceTest, DatabaseIsInWalModeWithEveryMigrationApplied) {
  StartServer();
  EXPECT_EQ(Service().Database().SchemaVersion(), storage::Migrations().back().Number);
  StopServer();
  storage::Database reopened(DatabaseFile());
  EXPECT_EQ(reopened.SchemaVersion(), storage::Migrations().back().Number);
  auto q = reopened.Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Text(0), "wal");
}

TEST_F(ServiceTest, InformationPaths) {
  Options().Version = "v0.2-beta";
  StartServer();
  auto version = Client().Get("/version");
  ASSERT_EQ(version.Status, 200);
  EXPECT_EQ(DataOf<std::string>(version), "v0.2-beta");
  EXPECT_EQ(Client().Get("/ping").Status, 200);

  auto faq = Client().Get("/faq");
  ASSERT_EQ(faq.Status, 200);
  EXPECT_EQ(faq.ContentType, "text/html; charset=utf-8");
  EXPECT_NE(faq.Body.find(R"(<html lang="fa" dir="rtl">)"), std::string::npos);
  EXPECT_NE(faq.Body.find("پرسش\u200cهای پرتکرار"), std::string::npos);

  std::string token = GuestToken("device-info");
  auto active = Get("/game/active", token);
  ASSERT_EQ(active.Status, 200) << active.Body;
  auto answer = DataOf<Tarkamon::IsActiveGameResponse>(active);
  EXPECT_FALSE(answer.Active);
  EXPECT_FALSE(answer.MatchedPlayer.has_value());
  EXPECT_TRUE(IsError(Client().Get("/game/active"), 401, 401));
}

TEST_F(ServiceTest, ActiveGameAnswersFromTheInstalledSourceForTheCallerOnly) {
  StartServer();
  Service().Rest().SetActiveGame([](const std::string& userId) {
    Tarkamon::IsActiveGameResponse answer;
    answer.Active = true;
    answer.MatchedPlayer.emplace();
    answer.MatchedPlayer->UserID = "bot-of-" + userId;
    answer.MatchedPlayer->IsBot = true;
    answer.MatchedPlayer->IsReconnect = true;
    return answer;
  });
  std::string token = GuestToken("device-active");
  auto me = DataOf<Tarkamon::User>(Get("/account", token)).Account.UserId;
  auto answer = DataOf<Tarkamon::IsActiveGameResponse>(Get("/game/active", token));
  EXPECT_TRUE(answer.Active);
  ASSERT_TRUE(answer.MatchedPlayer.has_value());
  EXPECT_EQ(answer.MatchedPlayer->UserID, "bot-of-" + me);
  EXPECT_TRUE(answer.MatchedPlayer->IsReconnect);
}

TEST_F(ServiceTest, VersionIsASetting) {
  Options().Version = "v0.3-test";
  StartServer();
  EXPECT_EQ(DataOf<std::string>(Client().Get("/version")), "v0.3-test");
}

TEST_F(ServiceTest, EmbeddedServiceListensOnLoopbackAndStops) {
  ServerOptions options;
  options.DatabaseFile = dir.Path() / "embedded" / "server.db";
  options.BindAddress = "0.0.0.0";  // replaced: the embedded service is reachable from this machine only
  options.Port = 1;
  auto embedded = StartEmbedded(options);
  ASSERT_EQ(embedded.BaseUrl().rfind("http://127.0.0.1:", 0), 0u) << embedded.BaseUrl();
  EXPECT_NE(embedded.Service().Port(), 0);
  EXPECT_NE(embedded.Service().Port(), 1);
  EXPECT_EQ(embedded.BaseUrl().back() == '/', false);

  TestClient client(embedded.BaseUrl());
  EXPECT_EQ(DataOf<std::string>(client.Get("/version")), "v0.2-beta");
  auto moved = std::move(embedded);
  EXPECT_EQ(client.Get("/ping").Status, 200);
  moved.Stop();
  auto after = client.Get("/ping");
  EXPECT_EQ(after.Status, 0) << "nothing listens after Stop";
  EXPECT_FALSE(after.Error.empty());
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "embedded" / "server.db"));
}

TEST_F(ServiceTest, StartFailsClearlyWhenThePortIsTaken) {
  StartServer();
  ServerOptions second = Options();
  second.DatabaseFile = dir.Path() / "second.db";
  second.Port = Service().Port();
  Server other(second);
  EXPECT_THROW(other.Start(), std::runtime_error);
}

TEST_F(ServiceTest, ParallelPlayersOnSeveralWorkerThreadsEachSeeTheirOwnConsistentData) {
  Options().Threads = 4;
  StartServer();
  constexpr int kPlayers = 8;
  std::vector<std::thread> players;
  std::vector<std::string> failures(kPlayers);
  for (int p = 0; p < kPlayers; ++p) {
    players.emplace_back([&, p] {
      TestClient client(Service().BaseUrl());
      auto guest = client.Post("/auth/guest", ordered_json{{"device_id", "parallel-" + std::to_string(p)}}.dump());
      if (guest.Status != 200) return void(failures[p] = "guest " + guest.Body);
      std::string token = Json(guest)["data"]["token"];
      for (const char* id : {"flag_2", "flag_2", "sticker_8", "gold_500"}) {
        auto r = client.Post("/shop/validate", ordered_json{{"product_id", id}}.dump(), token);
        if (r.Status != 200) return void(failures[p] = std::string(id) + " " + r.Body);
      }
      for (int i = 0; i < 20; ++i) {
        auto r = client.Get("/account", token);
        auto user = engine::json::FromJson<Tarkamon::User>(Json(r)["data"]);
        if (user.Wallet.Gold != 700 || user.Wallet.Ruby != 10) return void(failures[p] = "wallet " + r.Body);
      }
    });
  }
  for (auto& t : players) t.join();
  for (int p = 0; p < kPlayers; ++p) EXPECT_EQ(failures[p], "") << "player " << p;
  auto board = DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", GuestToken("parallel-0")));
  EXPECT_EQ(board.Global.size(), static_cast<std::size_t>(kPlayers));
}

TEST_F(ServiceTest, StopClosesIdleKeepAliveConnections) {
  StartServer();
  std::string token = GuestToken("device-stop");
  EXPECT_EQ(Get("/account", token).Status, 200);  // leaves a keep-alive connection open
  StopServer();
  EXPECT_EQ(Get("/account", token).Status, 0);
}

}  // namespace
}  // namespace tarkamon::server::testing
