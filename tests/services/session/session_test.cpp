#include "services/session/session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "game/actions/game_server_action.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/wire/game_state.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/analytics/reconnection_analytics.hpp"
#include "services/analytics/resource_event.hpp"

namespace Tarkamon {
namespace {

struct Chest {
  std::string Rarity = "epic", ProductId, Category;
  bool ProductExist = true;
  std::int64_t Ruby = 0, Gold = 5;
};

struct Piece {
  const char* name;
  std::function<void()> set;        // leaves the piece away from its initial value
  std::function<bool()> atDefault;  // reads the piece without changing it
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::config::Reset();
    engine::settings::Install(nullptr);
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
  }
  void TearDown() override {
    engine::analytics::PrimaryService::Instance().Reset();
    engine::config::Reset();
    engine::settings::Install(nullptr);
  }

  GameState state;
  Chest chest;
};

// Each module's state, written and read through that module's own interface.
TEST_F(SessionTest, WhatOneSessionWroteIsGoneInTheNextOne) {
  // Read again from the configuration after the reset, as on first use.
  engine::config::Set(TarkamonClient::kBaseUrlSetting, "http://config.example:8080/");
  auto user = std::make_shared<User>();
  user->Account.UserId = "u-1";
  user->Stats.GameCount = 3;

  const std::vector<Piece> pieces = {
      {"TarkamonClient.BaseUrl", [] { TarkamonClient::SetBaseUrl("http://set.example"); },
       [] { return TarkamonClient::BaseUrl() == "http://config.example:8080"; }},
      {"TarkamonClient.ServerVersion", [] { TarkamonClient::SetServerVersion("v9"); },
       [] { return TarkamonClient::ServerVersion() == "v0.2-beta"; }},
      {"TarkamonClient.Token", [] { TarkamonClient::SetToken("tok-session-1"); },
       [] { return TarkamonClient::Token().empty(); }},
      {"TarkamonClient.User", [&] { TarkamonClient::SetUser(user); }, [] { return TarkamonClient::User() == nullptr; }},
      {"TarkamonClient.Leaderboard",
       [] {
         Leaderboard board;
         board.Player.Score = 77;
         board.Global.push_back(board.Player);
         TarkamonClient::SetLeaderboard(board);
       },
       [] { return TarkamonClient::Leaderboard() == Leaderboard{}; }},
      {"TarkamonClient.Shop", [] { TarkamonClient::SetShop(CollectionList{}); },
       [] { return !TarkamonClient::Shop().has_value(); }},
      {"TarkamonClient.Rewards", [] { TarkamonClient::SetRewards(RewardList{}); },
       [] { return !TarkamonClient::Rewards().has_value(); }},
      {"TarkamonClient.IsConvertingGuest", [] { TarkamonClient::SetIsConvertingGuest(true); },
       [] { return !TarkamonClient::IsConvertingGuest(); }},
      {"CacheManager", [] { CacheManager::Set("leaderboard", 1, std::chrono::hours(1)); },
       [] { return CacheManager::Count() == 0; }},
      {"PlayerVisualCache",
       [] {
         PlayerVisualCache::Flag() = std::make_shared<FlagSO>();
         PlayerVisualCache::FlagBase() = std::make_shared<FlagBaseSO>();
         PlayerVisualCache::Castle() = std::make_shared<CastleSO>();
         PlayerVisualCache::Stickers()["sticker_1"] = std::make_shared<StickerSO>();
       },
       [] {
         return !PlayerVisualCache::Flag() && !PlayerVisualCache::FlagBase() && !PlayerVisualCache::Castle() &&
                PlayerVisualCache::Stickers().empty();
       }},
      // No socket exists: the message is dropped, the bookkeeping stays.
      {"GameServerAction.LastCoinAction", [] { GameServerAction::SendSticker("sticker_1"); },
       [] { return GameServerAction::LastCoinAction() == "Unknown"; }},
      {"MatchAnalytics pending questions",
       [] {
         MatchAnalytics::pendingAnswer() = Question{};
         MatchAnalytics::pendingReduceOptions() = Question{};
         MatchAnalytics::pendingHint() = Question{};
       },
       [] {
         return !MatchAnalytics::pendingAnswer() && !MatchAnalytics::pendingReduceOptions() &&
                !MatchAnalytics::pendingHint();
       }},
      {"ReconnectionAnalytics", [] { ReconnectionAnalytics::Begin(); },
       [] { return !ReconnectionAnalytics::Measuring(); }},
      {"ResourceEvent reported chests", [&] { ResourceEvent::SendChest(&chest); },
       [] { return ResourceEvent::ReportedChestCount() == 0; }},
      {"AnalyticsContext",
       [&] {
         auto& context = AnalyticsContext::Current();
         context.LocalUserId = [] { return std::string("u-1"); };
         context.GameCount = [] { return std::optional<int>(3); };
         context.CurrentGameState = [&]() -> const GameState* { return &state; };
       },
       [] {
         return AnalyticsContext::UserId().empty() && !AnalyticsContext::UserGameCount() &&
                AnalyticsContext::State() == nullptr;
       }},
      {"SocketConnection jitter", [] { SocketConnection::SetJitter([] { return 99.0; }); },
       [] {
         const double j = SocketConnection::NextJitter();
         return j >= 0 && j <= SocketConnection::RETRY_JITTER;
       }},
  };

  auto first = std::make_unique<Session>();
  for (const auto& piece : pieces) {
    ASSERT_TRUE(piece.atDefault()) << piece.name << " is not at its initial value in a new session";
    piece.set();
    ASSERT_FALSE(piece.atDefault()) << piece.name << " was not changed by its setter";
  }
  first.reset();

  Session second;
  for (const auto& piece : pieces) EXPECT_TRUE(piece.atDefault()) << piece.name << " outlived its session";
  // The stored settings are the device's, not the session's: the signed-in token stays for the next start.
  EXPECT_EQ(engine::settings::Current().GetString(TarkamonClient::kTokenKey, ""), "tok-session-1");
}

// A module added later: its state struct is all it declares, and it is the session's without being listed.
struct LaterModule {
  struct State {
    int visits = 0;
    std::vector<std::string> notes;
  };
  static State& S() { return engine::SessionParts::Current().Get<State>(); }
};

TEST_F(SessionTest, AModuleAddedLaterIsPartOfTheSessionWithoutRegistration) {
  auto first = std::make_unique<Session>();
  LaterModule::S().visits = 3;
  LaterModule::S().notes.push_back("seen");
  EXPECT_EQ(first->Parts().Find<LaterModule::State>(), &LaterModule::S());
  first.reset();

  Session second;
  EXPECT_EQ(second.Parts().Find<LaterModule::State>(), nullptr) << "a new session has made no part yet";
  EXPECT_EQ(LaterModule::S().visits, 0);
  EXPECT_TRUE(LaterModule::S().notes.empty());
}

TEST_F(SessionTest, AnInnerSessionLeavesTheOuterOneAsItWas) {
  Session outer;
  TarkamonClient::SetTokenInMemory("tok-outer");
  {
    Session inner;
    EXPECT_TRUE(TarkamonClient::Token().empty());
    TarkamonClient::SetTokenInMemory("tok-inner");
  }
  EXPECT_EQ(TarkamonClient::Token(), "tok-outer");
}

}  // namespace
}  // namespace Tarkamon
