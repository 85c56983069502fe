#include "net/rest/core/tarkamon_client.hpp"

#include <gtest/gtest.h>

#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"

namespace {

using Tarkamon::TarkamonClient;

class TarkamonClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    TarkamonClient::Reset();
  }
  void TearDown() override {
    TarkamonClient::Reset();
    engine::config::Reset();
    engine::settings::Install(nullptr);
  }
};

TEST_F(TarkamonClientTest, StartsWithTheDocumentedValues) {
  EXPECT_EQ(TarkamonClient::ServerVersion(), "v0.2-beta");
  EXPECT_EQ(TarkamonClient::Token(), "");
  EXPECT_EQ(TarkamonClient::User(), nullptr);
  EXPECT_EQ(TarkamonClient::Leaderboard(), Tarkamon::Leaderboard{});
  EXPECT_FALSE(TarkamonClient::Shop().has_value());
  EXPECT_FALSE(TarkamonClient::Rewards().has_value());
  EXPECT_FALSE(TarkamonClient::IsConvertingGuest());
}

TEST_F(TarkamonClientTest, BaseUrlComesFromTheConfigurationWithoutTrailingSlash) {
  EXPECT_EQ(TarkamonClient::BaseUrl(), "");  // read before the configuration is there: not kept
  engine::config::Set("rest_base_url", "https://api.example.test/v1/");
  EXPECT_EQ(TarkamonClient::BaseUrl(), "https://api.example.test/v1");
  TarkamonClient::SetBaseUrl("http://127.0.0.1:8080");
  EXPECT_EQ(TarkamonClient::BaseUrl(), "http://127.0.0.1:8080");
}

TEST_F(TarkamonClientTest, SetTokenPersistsButThePlainSetterDoesNot) {
  auto& store = engine::settings::Current();
  TarkamonClient::SetTokenInMemory("plain-token-value");
  EXPECT_EQ(TarkamonClient::Token(), "plain-token-value");
  EXPECT_FALSE(store.HasKey("tarkamon_player_token"));

  TarkamonClient::SetToken("stored-token-value");
  EXPECT_EQ(TarkamonClient::Token(), "stored-token-value");
  EXPECT_EQ(store.GetString("tarkamon_player_token"), "stored-token-value");
}

TEST_F(TarkamonClientTest, EveryTokenSetIsKeptOutOfTheLog) {
  engine::log::CaptureSink capture;
  TarkamonClient::SetTokenInMemory("first-secret-token");
  TarkamonClient::SetToken("second-secret-token");
  engine::log::Info("headers: token=first-secret-token, then token=second-secret-token");
  ASSERT_EQ(capture.Messages(engine::log::Level::Info).size(), 1u);
  EXPECT_FALSE(capture.Contains("first-secret-token"));
  EXPECT_FALSE(capture.Contains("second-secret-token"));
}

TEST_F(TarkamonClientTest, SetUserSharesTheObjectWhilePartSettersCopyValues) {
  auto user = std::make_shared<Tarkamon::User>();
  TarkamonClient::SetUser(user);
  EXPECT_EQ(TarkamonClient::User().get(), user.get());

  Tarkamon::Wallet wallet;
  wallet.Gold = 120;
  TarkamonClient::SetWallet(wallet);
  wallet.Gold = 5;  // the caller's copy changes; the store's must not
  EXPECT_EQ(TarkamonClient::User()->Wallet.Gold, 120);
  EXPECT_EQ(user->Wallet.Gold, 120);

  Tarkamon::Account account;
  account.UserId = "u-1";
  TarkamonClient::SetAccount(account);
  Tarkamon::Profile profile;
  profile.DisplayName = "نام";
  TarkamonClient::SetProfile(profile);
  Tarkamon::Stats stats;
  stats.Xp = 77;
  TarkamonClient::SetStats(stats);
  TarkamonClient::SetInventory({{"flag", {Tarkamon::InventoryItem{"flag", "f1", true, "t", "rare"}}}});
  EXPECT_EQ(user->Account.UserId, "u-1");
  EXPECT_EQ(user->Profile.DisplayName, "نام");
  EXPECT_EQ(user->Stats.Xp, 77);
  ASSERT_EQ(user->Inventory.count("flag"), 1u);
  EXPECT_EQ(user->Inventory.at("flag")[0].ProductID, "f1");
}

TEST_F(TarkamonClientTest, PartSettersWithoutUserThrowInsteadOfCrashing) {
  EXPECT_THROW(TarkamonClient::SetAccount({}), std::logic_error);
  EXPECT_THROW(TarkamonClient::SetProfile({}), std::logic_error);
  EXPECT_THROW(TarkamonClient::SetStats({}), std::logic_error);
  EXPECT_THROW(TarkamonClient::SetWallet({}), std::logic_error);
  EXPECT_THROW(TarkamonClient::SetInventory({}), std::logic_error);
}

TEST_F(TarkamonClientTest, LeaderboardIsCopiedIn) {
  Tarkamon::Leaderboard board;
  board.Player.Rank = 3;
  TarkamonClient::SetLeaderboard(board);
  board.Player.Rank = 9;
  EXPECT_EQ(TarkamonClient::Leaderboard().Player.Rank, 3);
}

}  // namespace
