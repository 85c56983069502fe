// Opens the menu the way the start-up sequence leaves it (a guest signed in, their data and pending rewards
// fetched, the socket connected) against the real backend, and plays from there.
#include <algorithm>
#include <cctype>

#include "engine/async/task.hpp"
#include "engine/store/config.hpp"
#include "engine/store/paths.hpp"
#include "engine/time/time.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/api/reward_api.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/menu/menu_fixture.hpp"
#include "screens/menu/packages/package_controller.hpp"
#include "screens/menu/packages/package_queue_manager.hpp"
#include "screens/menu/packages/reward_display_ui.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/search/menu_searching_panel.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "server/app/server.hpp"
#include "server/player/player_store.hpp"
#include "support/http_script_server.hpp"
#include "support/temp_dir.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/theme.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

constexpr double kBotWait = 1.5;

class MenuSceneTest : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    tarkamon::server::ServerOptions options;
    options.DatabaseFile = dir.Path() / "server.db";
    options.Live.Match.BotWaitSeconds = kBotWait;
    server = std::make_unique<tarkamon::server::EmbeddedServer>(tarkamon::server::StartEmbedded(options));
    TarkamonClient::SetBaseUrl(server->BaseUrl());
    engine::config::Set("socket_url", "ws" + server->BaseUrl().substr(4) + "/ws");
    session = engine::CreateNode("Session")->AddComponent<GameSession>();
  }
  void TearDown() override {
    if (auto* socket = SocketConnection::Instance()) socket->Disconnect();
    h.RunFrames(2);
    server->Stop();
    engine::config::Reset();
  }

  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(h.RunUntil([&] { return task.Done(); }, 5000, -1, 2));
    return task.Result();
  }
  // What the start-up sequence does before the menu: sign in, fetch the player and the rewards, connect.
  void SignInAsGuest() {
    TarkamonClient::SetToken(Await(AuthEventAPI::RegisterAsGuest("menu-scene-device")));
    TarkamonClient::SetUser(Await(UserAPI::Get()));
    userId = TarkamonClient::User()->Account.UserId;
  }
  void FetchRewards(const std::string& baseUrl = {}) {
    const std::string real = TarkamonClient::BaseUrl();
    if (!baseUrl.empty()) TarkamonClient::SetBaseUrl(baseUrl);
    auto task = RewardAPI::GetRewards();
    ASSERT_TRUE(h.RunUntil([&] { return task.Done(); }, 5000, -1, 2));
    if (!task.Exception()) TarkamonClient::SetRewards(task.Result());
    TarkamonClient::SetBaseUrl(real);
  }
  void Connect() {
    auto* socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
    engine::Spawn(socket->Connect());
    ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, -1, 2));
  }
  testing_support::TempDir dir;
  std::unique_ptr<tarkamon::server::EmbeddedServer> server;
  GameSession* session = nullptr;
  std::string userId;
};

TEST_F(MenuSceneTest, TwoPendingRewardsShowAsPackagesTheWalletIsTheBackendsAndPlayMeetsABot) {
  SignInAsGuest();
  auto& players = server->Service().Players();
  players.GrantChest(userId, "base", "", 40, 0);
  players.GrantChest(userId, "rare", "castle_2", 80, 6);
  TarkamonClient::SetUser(Await(UserAPI::Get()));  // the wallet after the chests, as the start-up reads it
  FetchRewards();
  ASSERT_TRUE(TarkamonClient::Rewards().has_value());
  ASSERT_EQ(TarkamonClient::Rewards()->size(), 2u);
  Connect();
  OpenMenu();

  EXPECT_EQ(logs.Count(engine::log::Level::Info, "Added package to queue: "), 2);
  ASSERT_NE(PackageQueueManager::Instance()->Current(), nullptr);
  EXPECT_EQ(PackageQueueManager::Instance()->packageQueue.size(), 1u);
  int packagesSeen = 0;
  engine::Node* last = nullptr;
  for (int guard = 0; guard < 200 && PackageQueueManager::Instance()->isProcessing; ++guard) {
    if (engine::Node* now = PackageQueueManager::Instance()->Current(); now && now != last) {
      ++packagesSeen;
      last = now;
    }
    Tap({540, 1100});
    h.RunSeconds(0.7);
  }
  EXPECT_EQ(packagesSeen, 2);
  h.RunSeconds(1);

  const Wallet backend = players.GetWallet(userId);
  auto* main = UiController::Instance()->GetPanel<View_Main>();
  EXPECT_EQ(main->coinText->GetText(), RTLNumberFormatter::Format(backend.Gold));
  EXPECT_EQ(main->RubyText->GetText(), RTLNumberFormatter::Format(backend.Ruby));
  ASSERT_GE(backend.Gold, 50);

  // Play: the search asks after 3 s, the backend pairs us with a bot after its wait, the match scene follows.
  TapNode("playButton");
  ASSERT_TRUE(Find("Menu_SearchingPanel")->ActiveInHierarchy());
  const double start = engine::Time::TimeSeconds();
  ASSERT_TRUE(h.RunUntil([&] { return SceneName() == flow::kGameScene; }, 20000, 1.0 / 60, 1));
  const double waited = engine::Time::TimeSeconds() - start;
  EXPECT_GE(waited, 3.0);
  ASSERT_NE(session->MatchedPlayer(), nullptr);
  EXPECT_TRUE(session->MatchedPlayer()->IsBot);
  EXPECT_NE(session->MatchedPlayer()->UserID.find("bot"), std::string::npos);
}

// Every page and every pop-up of the menu, with a long name and large amounts: each number the player reads is in
// Persian digits, and no text in view reaches past the screen's sides.
TEST_F(MenuSceneTest, EveryPageAndPopUpReadsInPersianDigitsAndKeepsItsTextsOnScreen) {
  SignInAsGuest();
  auto user = std::make_shared<User>(*TarkamonClient::User());
  user->Profile.DisplayName =
      "سارا رضایی‌نژاد از تیم قهرمانان جدول رده‌بندی هفتهٔ گذشته";
  user->Wallet.Gold = 1234567890;
  user->Wallet.Ruby = 9876543;
  user->Stats.Score = 1234567;
  user->Stats.Xp = 4200;
  TarkamonClient::SetUser(user);
  OpenMenu();
  // The shop and the leaderboard come from the backend.
  h.RunUntil([] { return false; }, 120, -1, 2);

  size_t checked = 0;
  auto check = [&](const std::string& screen) {
    for (auto* text : h.Engine().FindObjectsOfType<engine::Text>()) {
      auto* rect = text->GetNode()->GetComponent<engine::RectTransform>();
      if (!rect || text->GetText().empty()) continue;
      const engine::Rect r = rect->WorldRect();
      // Scrolled out of view, or on a page beside the one showing.
      if (r.yMax() < 0 || r.y > theme::ReferenceHeight || r.xMax() < 0 || r.x > theme::ReferenceWidth) continue;
      ++checked;
      const std::string& t = text->GetText();
      // A text with Latin letters is a Latin run (the credits' library and licence names): its digits are its own.
      const bool latin =
          std::any_of(t.begin(), t.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
      EXPECT_TRUE(latin || t.find_first_of("0123456789") == std::string::npos)
          << screen << ": " << text->GetNode()->Name() << " reads \"" << t << "\"";
      EXPECT_GE(r.x, -1.f) << screen << ": " << text->GetNode()->Name() << " \"" << t << "\"";
      EXPECT_LE(r.xMax(), theme::ReferenceWidth + 1) << screen << ": " << text->GetNode()->Name() << " \"" << t << "\"";
    }
  };
  auto* slider = h.Engine().FindObjectOfType<MenuSlider>();
  ASSERT_NE(slider, nullptr);
  for (int page = 0; page < static_cast<int>(slider->pages.size()); ++page) {
    slider->GoToPage(page);
    h.RunSeconds(0.8);
    check("page " + std::to_string(page));
  }
  slider->GoToPage(MenuSlider::kHome);
  h.RunSeconds(0.5);
  const engine::Node* strip = slider->content->GetNode();
  for (UiView* view : UiController::Instance()->Views()) {
    // The views of a page are opened from the page by the page's own tests; the search pop-up starts a search.
    if (view->AlwaysOpen || view->ActiveOnStart || view->GetNode()->IsChildOf(strip) ||
        dynamic_cast<Menu_SearchingPanel*>(view))
      continue;
    view->Open();
    h.RunSeconds(0.6);
    check(view->GetNode()->Name());
    view->Close();
    h.RunSeconds(0.4);
  }
  EXPECT_GT(checked, 50u);
}

TEST_F(MenuSceneTest, AFailedRewardRequestOpensTheMenuWithoutPackagesOrAlarm) {
  SignInAsGuest();
  testing_support::HttpScriptServer failing;
  failing.SetHandler([](const testing_support::RecordedRequest&) {
    return testing_support::ScriptedReply{500, R"({"success":false,"error":{"code":500,"message":"down"}})"};
  });
  FetchRewards(failing.BaseUrl());
  EXPECT_GE(failing.RequestCount(), 1u);
  EXPECT_FALSE(TarkamonClient::Rewards().has_value());
  Connect();
  logs.Clear();
  OpenMenu();
  EXPECT_EQ(PackageQueueManager::Instance()->Current(), nullptr);
  EXPECT_FALSE(PackageQueueManager::Instance()->isProcessing);
  EXPECT_TRUE(logs.Messages(engine::log::Level::Error).empty()) << logs.Messages(engine::log::Level::Error)[0];
  EXPECT_FALSE(Find("NoConnectionMenu")->ActiveInHierarchy());
  // The top bar does not wait for packages that never came.
  auto* main = UiController::Instance()->GetPanel<View_Main>();
  EXPECT_EQ(main->coinText->GetText(), RTLNumberFormatter::Format(TarkamonClient::User()->Wallet.Gold));
}

TEST_F(MenuSceneTest, AFlagChosenInTheInventoryStandsOnTheHomePage) {
  SignInAsGuest();
  server->Service().Players().GrantChest(userId, "base", "flag_2", 0, 0);
  TarkamonClient::SetUser(Await(UserAPI::Get()));
  Connect();
  OpenMenu();
  TapNode("AssetsPageButton");
  h.RunSeconds(1);
  TapNode("flagPanelButton");
  ASSERT_TRUE(h.RunUntil([&] { return Find("InventoryItem_flag_2") != nullptr; }, 3000, -1, 1));
  h.RunSeconds(1);
  TapNode("InventoryItem_flag_2");
  h.RunSeconds(0.6);
  TapNode("chchoiceButton");
  ASSERT_TRUE(h.RunUntil(
      [&] {
        auto inventory = server->Service().Players().GetInventory(userId);
        for (const auto& item : inventory["flag"])
          if (item.ProductID == "flag_2") return item.Selected;
        return false;
      },
      3000, -1, 2));
  h.RunSeconds(0.5);
  engine::Node* point = Find("FlagAttachPoint");
  ASSERT_NE(point, nullptr);
  ASSERT_GE(point->ChildCount(), 1u);
  EXPECT_EQ(point->GetChild(0)->Name(), "flag_2") << "the home page shows the chosen flag, not the one it opened with";
}

}  // namespace
}  // namespace Tarkamon
