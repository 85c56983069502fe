/*
 * Runs the loading sequence against a scripted backend and checks which scene it ends in, what it
 * shows on the way and what stops it. A test prepares settings and routes first, since the
 * sequence starts reading them once RunLoading opens the scene; frames then run until a condition
 * holds, such as the scene being left or the error panel being up. Results are read from request
 * counts, settings, the log and the static state of TarkamonClient and PlayerVisualCache.
 * LoadingStopTest puts a table of failing replies through one scenario, and TroubledStore replaces
 * the settings to bring up the notices.
 */
#include "screens/loading/loading_manager.hpp"

#include <atomic>

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/text.hpp"
#include "loading_fixture.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "screens/loading/loading_ui.hpp"

namespace startup_testing {
namespace {

using Tarkamon::ErrorCodeManager;
using Tarkamon::LoadingManager;
using Tarkamon::TarkamonClient;

// --- Where the sequence ends -----------------------------------------------------------------------------------

TEST_F(LoadingTest, ASignedInPlayerWhoFinishedTheTutorialReachesTheMenuWithEveryStepDone) {
  SignedIn();
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); })) << Scene();
  EXPECT_EQ(Scene(), "Menu");
  // One request per path also shows that no step ran twice.
  for (const char* path : {"/version", "/reward", "/account", "/game/active", "/shop"})
    EXPECT_EQ(Requests(path), 1) << path;
  EXPECT_TRUE(socket->IsConnectedToSocket());
  ASSERT_NE(TarkamonClient::User(), nullptr);
  EXPECT_EQ(TarkamonClient::User()->Account.UserId, "user-1");
  EXPECT_EQ(engine::settings::Current().GetString("ga_user_id"), "user-1");
  EXPECT_TRUE(TarkamonClient::Shop().has_value());
  EXPECT_FALSE(panel->IsShown());
  // The player's selected cosmetics are loaded for the scenes that follow.
  ASSERT_NE(Tarkamon::PlayerVisualCache::Flag(), nullptr);
  EXPECT_NE(Tarkamon::PlayerVisualCache::FlagBase(), nullptr);
  EXPECT_NE(Tarkamon::PlayerVisualCache::Castle(), nullptr);
  EXPECT_EQ(Tarkamon::PlayerVisualCache::Stickers().count("sticker_1"), 1u);
}

TEST_F(LoadingTest, AnInventoryWithoutACastleLoadsNoVisualsAndTheQueueGoesOn) {
  SignedIn();
  // The cache is static and may still hold the visuals of an earlier test, which would spoil the
  // null check at the end.
  Tarkamon::PlayerVisualCache::Clear();
  routes["/account"] = [](const RecordedRequest&) {
    Tarkamon::User user = Player();
    user.Inventory.erase("castle");
    return Data(engine::json::Dump(user));
  };
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Menu");
  EXPECT_TRUE(log.Contains(engine::log::Level::Error,
                           "[Loading] One or more required inventory items are missing or unselected."));
  // The flag itself is in the inventory and selected, yet it is not loaded either: one missing
  // item means that none of the visuals are.
  EXPECT_EQ(Tarkamon::PlayerVisualCache::Flag(), nullptr);
}

TEST_F(LoadingTest, WithoutAStoredTokenTheFirstRefusalForgetsTheSessionAndOpensTheTutorial) {
  // Set beforehand so that its absence after the run proves a deletion.
  engine::settings::Current().SetInt("Tuturial", 1);  // deleted with the session
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Tuturial");
  // /version needs no token, so /reward is the first request to be refused.
  EXPECT_EQ(Requests("/reward"), 1);
  EXPECT_EQ(Requests("/account"), 0) << "the queue ends at the first refusal";
  EXPECT_FALSE(engine::settings::Current().HasKey(TarkamonClient::kTokenKey));
  EXPECT_FALSE(engine::settings::Current().HasKey("Tuturial"));
  // A refused session is handled by changing the scene, without an error panel.
  EXPECT_FALSE(panel->IsShown());
}

// The token itself is accepted here and /reward succeeds; the 404 from /account alone has to clear
// the token and the tutorial mark. The shop, a later step, is never asked.
TEST_F(LoadingTest, ADeletedAccountIsTreatedLikeARefusedToken) {
  SignedIn();
  routes["/account"] = [](const RecordedRequest&) { return Refusal(404, 404, "no such account"); };
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Tuturial");
  EXPECT_FALSE(engine::settings::Current().HasKey(TarkamonClient::kTokenKey));
  EXPECT_FALSE(engine::settings::Current().HasKey("Tuturial"));
  EXPECT_EQ(Requests("/shop"), 0);
}

// An active match wins over the menu even though the tutorial is done. The opponent in the answer
// has to be in the game session, as the match scene is opened without another request for it.
TEST_F(LoadingTest, ARunningMatchOpensTheMatchSceneWithTheOpponentStored) {
  SignedIn();
  routes["/game/active"] = [](const RecordedRequest&) {
    return Data(R"({"active":true,"matched_player":{"display_name":"حریف","picture_url":"","score":3,)"
                R"("is_reconnect":true,"user_id":"bot-7","appearance":{"flag":"flag_2","flag_base":"flagbase_1",)"
                R"("castle":"castle_1"},"is_bot":true}})");
  };
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Game");
  ASSERT_NE(session->MatchedPlayer(), nullptr);
  EXPECT_EQ(session->MatchedPlayer()->UserID, "bot-7");
  EXPECT_TRUE(session->MatchedPlayer()->IsReconnect);
}

TEST_F(LoadingTest, ASignedInPlayerBeforeTheTutorialGoesToTheTutorialKeepingTheSession) {
  SignedIn(false);
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Tuturial");
  // A refused session ends in the same scene, so the kept token is what tells the two cases apart.
  EXPECT_EQ(engine::settings::Current().GetString(TarkamonClient::kTokenKey), kToken);
}

TEST_F(LoadingTest, AnAccountWithoutDataLeadsToSignIn) {
  SignedIn();
  // A successful answer whose data is null. It is not treated as a failed request: the run goes to
  // sign-in instead of stopping with the panel.
  routes["/account"] = [](const RecordedRequest&) { return Data("null"); };
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Auth");
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "[Loading] User inventory is null."));
}

// --- Progress and analytics ------------------------------------------------------------------------------------

TEST_F(LoadingTest, PercentagesRiseStepByStepAndOnlyTheSceneSwitchShowsAHundred) {
  SignedIn();
  // Both lists record a value when it differs from the last one noted, so they show the order of
  // changes whatever the number of frames in between.
  std::vector<int> shown;
  std::vector<std::string> descriptions;
  harness.Engine().LoadScene("Loading");
  ASSERT_TRUE(RunUntil([&] {
    // There may be no manager while the scene is still being built or has already gone, so nothing
    // is noted on those frames.
    if (auto* m = Manager()) {
      // Negative readings are left out, so the list begins with the first step's value.
      if (m->_loadingUI && (shown.empty() || shown.back() != m->_loadingUI->Percentage()) &&
          m->_loadingUI->Percentage() >= 0)
        shown.push_back(m->_loadingUI->Percentage());
      if (!m->LastLoadingDescription().empty() &&
          (descriptions.empty() || descriptions.back() != m->LastLoadingDescription()))
        descriptions.push_back(m->LastLoadingDescription());
    }
    return LeftLoading();
  }));
  // Eight steps of 12.5 percent each, with the fraction cut off: 1/8 gives 12, 3/8 gives 37, 5/8
  // gives 62 and 7/8 gives 87. There are only seven descriptions because the eighth step sets
  // none.
  EXPECT_EQ(shown, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));
  EXPECT_EQ(descriptions,
            (std::vector<std::string>{"در حال بررسی نسخه بازی", "بررسی اطلاعات", "در حال دریافت اطلاعات جوایز",
                                      "در حال دریافت اطلاعات کاربری", "در حال اتصال به سرور",
                                      "در حال دریافت اطلاعات فروشگاه", "در حال بار\u200cگذاری تصاویر"}))
      << "the last step keeps the previous description";
}

TEST_F(LoadingTest, SplashEventsAreSentOnTheFirstPassOfARunOnly) {
  SignedIn();
  ASSERT_TRUE(RunLoading([&] { return LeftLoading(); }));
  EXPECT_EQ(SplashEvents(),
            (std::vector<std::string>{"SplashScreen:LoadPlayerData", "SplashScreen:EstablishServerConnection",
                                      "SplashScreen:EnterToGame"}));
  EXPECT_TRUE(LoadingManager::StartupCompleted());
  EXPECT_TRUE(engine::analytics::PrimaryService::Instance().IsInitialized());

  // Only the analytics are cleared. The request log goes on, which is why the second pass is
  // recognised by a count of 2.
  analytics->Clear();
  // The menu from the first pass could satisfy LeftLoading at once, so the second shop request is
  // required too.
  ASSERT_TRUE(RunLoading([&] { return Requests("/shop") == 2 && LeftLoading(); }));
  EXPECT_EQ(Scene(), "Menu");
  EXPECT_TRUE(SplashEvents().empty());
}

// --- Failures ------------------------------------------------------------------------------------------------

TEST_F(LoadingTest, AnotherBackendVersionLeavesTheUpdatePromptAndGoesNoFurther) {
  SignedIn();
  // The usual backend answers v0.2-beta, which the other tests get through with; any well-formed
  // version that differs should lead to the prompt.
  routes["/version"] = [](const RecordedRequest&) { return Data("\"v0.3\""); };
  ASSERT_TRUE(RunLoading([&] { return panel->IsShown(); }));
  // Gives a sequence that wrongly went on the time to send its next request or to leave the scene.
  harness.RunSeconds(2);
  EXPECT_EQ(Scene(), "Loading");
  EXPECT_EQ(panel->Message(), LoadingManager::kUpdateText);
  EXPECT_EQ(http.RequestCount(), 1u) << "only the version was asked";
  EXPECT_TRUE(Manager()->UpdateRequired());
  EXPECT_EQ(Manager()->UpdateUrl(), LoadingManager::kMyketUpdateUrl);

  // The opener program set in SetUp keeps a browser from starting. The unchanged request count
  // below shows that this button does not restart the steps, unlike the one in the stop cases.
  panel->PressButton();  // opens the store; the prompt comes back
  harness.RunSeconds(1);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->Message(), LoadingManager::kUpdateText);
  EXPECT_EQ(http.RequestCount(), 1u);
}

// Failures that stop the queue with the error panel; its button runs every step again.
struct StopCase {
  const char* name;
  const char* path;
  ScriptedReply reply;
  // The code whose text the panel should show. It can differ from the HTTP status: several cases
  // answer 200 and still expect -1 or -2.
  int expectedCode;
};

class LoadingStopTest : public LoadingTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LoadingStopTest, ShowsTheCodesMessageAndTheRestartRunsEveryStepAgain) {
  SignedIn();
  const StopCase& c = GetParam();
  // Atomic because the server's handler reads it while the test clears it.
  std::atomic<bool> failing = true;
  // Falls back to Usual and not to Answer, which would find this same route again and recurse
  // without end.
  routes[c.path] = [&](const RecordedRequest& r) { return failing ? c.reply : Usual(r); };
  ASSERT_TRUE(RunLoading([&] { return panel->IsShown(); }));
  EXPECT_EQ(panel->Message(), ErrorCodeManager::GetMessage(c.expectedCode));
  // Time for an unwanted scene change to happen before the scene is checked.
  harness.RunSeconds(1);
  EXPECT_EQ(Scene(), "Loading");

  failing = false;
  // Counted before the press, because a failing version check may already have asked more than
  // once.
  const int versionsBefore = Requests("/version");
  panel->PressButton();
  ASSERT_TRUE(RunUntil([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Menu");
  EXPECT_EQ(Requests("/version"), versionsBefore + 1) << "the restart begins at the version check";
}

// Unreadable data from /reward or /account expects -1, and a connection closed in mid-answer -2.
// The same kind of broken body from /version expects -2 instead. The version cases cover non-JSON,
// an empty string, a number, a page inside a JSON string, a trailing NUL after the right version,
// and 1 << 20 = 1048576 characters.
INSTANTIATE_TEST_SUITE_P(
    Failures, LoadingStopTest,
    ::testing::Values(
        StopCase{"ServerError", "/reward", Refusal(500, 500), 500},
        StopCase{"TooManyRequests", "/shop", Refusal(429, 429), 429},
        StopCase{"ClosedMidAnswer", "/account", ScriptedReply{200, "", {}, 0, true}, -2},
        StopCase{"AccountWithMissingMembers", "/account", Data(R"({"profile":{"display_name":"x"}})"), -1},
        StopCase{"BrokenJson", "/reward", ScriptedReply{200, "{\"data\":[", {}}, -1},
        // A version answer that is not a version is a failed connection, not a reason to update.
        StopCase{"VersionNotJson", "/version", ScriptedReply{200, "<html>portal</html>", {}}, -2},
        StopCase{"VersionEmpty", "/version", Data("\"\""), -2}, StopCase{"VersionANumber", "/version", Data("42"), -2},
        StopCase{"VersionAPage", "/version", Data("\"<!DOCTYPE html><html><body>login</body></html>\""), -2},
        StopCase{"VersionWithANul", "/version", Data("\"v0.2-beta\\u0000\""), -2},
        StopCase{"VersionOfAMegabyte", "/version", Data("\"" + std::string(1 << 20, 'v') + "\""), -2}),
    [](const auto& info) { return info.param.name; });

// The request layer's time-out (3 s, real) and its one retry end in the error panel; frames run all along.
TEST_F(LoadingTest, ABackendThatNeverAnswersEndsInTheErrorPanelWhileFramesKeepRunning) {
  SignedIn();
  // The body is the right version, so the failure can come only from the wait.
  routes["/version"] = [](const RecordedRequest&) { return ScriptedReply{200, "{\"data\":\"v0.2-beta\"}", {}, 30}; };
  const std::int64_t before = engine::Time::FrameCount();
  // Two attempts of 3 s take about 6 s of real time, so the frame limit is raised from the default
  // 6000 to 20000.
  ASSERT_TRUE(RunLoading([&] { return panel->IsShown(); }, 20000));
  EXPECT_EQ(panel->Message(), ErrorCodeManager::GetMessage(ErrorCodeManager::kNoConnection));
  EXPECT_EQ(Requests("/version"), 2) << "one retry";
  // A loop that blocked on the request would get through only a handful of frames in those
  // seconds.
  EXPECT_GT(engine::Time::FrameCount() - before, 300) << "the loop kept running while the request waited";
  EXPECT_EQ(Scene(), "Loading");
}

TEST_F(LoadingTest, ASocketThatCannotConnectShowsItsPanelWhileTheQueueGoesOn) {
  SignedIn();
  // Replaces the address from SetUp with a local port nobody listens on, so the connection is
  // refused.
  engine::config::Set("socket_url", "ws://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/ws");
  ASSERT_TRUE(RunLoading([&] { return panel->IsShown(); }));
  EXPECT_EQ(panel->Message(), LoadingManager::kSocketFailedText);
  // Nobody presses the panel's button: the queue moves on by itself.
  ASSERT_TRUE(RunUntil([&] { return LeftLoading(); }));
  EXPECT_EQ(Scene(), "Menu");
  // Without a socket the question about a running match is skipped, while the shop step still
  // runs.
  EXPECT_EQ(Requests("/game/active"), 0);
  EXPECT_EQ(Requests("/shop"), 1);
}

TEST_F(LoadingTest, AMissingTokenAtTheSocketStepIsAnUnexpectedError) {
  // The tutorial mark is set but no token is, since SignedIn is not called.
  engine::settings::Current().SetInt("Tuturial", 1);
  // The backend answers without a token: only the socket step's own check can stop the queue.
  routes["/reward"] = [](const RecordedRequest&) { return Data("[]"); };
  routes["/account"] = [](const RecordedRequest&) { return Data(engine::json::Dump(Player())); };
  ASSERT_TRUE(RunLoading([&] { return panel->IsShown(); }));
  EXPECT_EQ(panel->Message(), ErrorCodeManager::GetMessage(-1));
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Token is not set before socket connect."));
  // The check comes before the connection, so the socket server never sees an attempt.
  EXPECT_EQ(ws.Accepted(), 0);
}

// --- Settings that cannot be kept ------------------------------------------------------------------------------

// Settings in memory that report the trouble a test gives them, from the write of a chosen key on.
class TroubledStore final : public engine::KeyValueStore {
 public:
  // An empty key: the trouble is there from the start.
  TroubledStore(engine::StoreTrouble trouble, std::string fromKey)
      : trouble(trouble), fromKey(std::move(fromKey)), reached(this->fromKey.empty()) {}
  // Once the chosen key has been written the trouble stays; deleting keys does not end it.
  engine::StoreTrouble Trouble() const override { return reached ? trouble : engine::StoreTrouble::None; }
  std::string GetString(std::string_view k, std::string_view d) const override { return memory.GetString(k, d); }
  void SetString(std::string_view k, std::string_view v) override {
    // Set before the write itself, and the value is stored all the same, so the game goes on
    // reading its settings as usual.
    reached = reached || k == fromKey;
    memory.SetString(k, v);
  }
  int GetInt(std::string_view k, int d) const override { return memory.GetInt(k, d); }
  void SetInt(std::string_view k, int v) override {
    reached = reached || k == fromKey;
    memory.SetInt(k, v);
  }
  bool HasKey(std::string_view k) const override { return memory.HasKey(k); }
  void DeleteKey(std::string_view k) override { memory.DeleteKey(k); }
  void DeleteAll() override { memory.DeleteAll(); }

 private:
  engine::MemoryKeyValueStore memory;
  engine::StoreTrouble trouble;
  std::string fromKey;
  // Declared after fromKey on purpose: members are initialised in this order, and the constructor
  // works it out from the member because the parameter has been moved from by then.
  bool reached;
};

TEST_F(LoadingTest, SettingsThatCouldNotBeOpenedAreToldOnTheLoadingScreenAndTheRunGoesOn) {
  // Installed before SignedIn, which writes to the current store; the other way round the token
  // would be left in the store being replaced.
  engine::settings::Install(std::make_unique<TroubledStore>(engine::StoreTrouble::NotOpened, ""));
  SignedIn();
  std::string noticeSeen;
  ASSERT_TRUE(RunLoading([&] {
    // Copied on each frame, because the text belongs to the scene and is gone after the switch.
    // The last text seen remains.
    if (Manager() && Manager()->_loadingUI) noticeSeen = Manager()->_loadingUI->noticeText->GetText();
    return LeftLoading();
  }));
  EXPECT_EQ(noticeSeen, LoadingManager::kSettingsNotOpenedText);
  EXPECT_EQ(Scene(), "Menu");
}

// The trouble starts when the sequence stores the analytics user id, a key that SignedIn does not
// write. The notices must go from empty to the not-saved text, in that order and with nothing else
// between.
TEST_F(LoadingTest, AWriteTheDiskRefusedDuringTheStepsIsToldBeforeTheSceneChanges) {
  engine::settings::Install(
      std::make_unique<TroubledStore>(engine::StoreTrouble::WriteFailed, LoadingManager::kGaUserIdKey));
  SignedIn();
  std::vector<std::string> notices;
  ASSERT_TRUE(RunLoading([&] {
    if (Manager() && Manager()->_loadingUI) {
      const std::string& now = Manager()->_loadingUI->noticeText->GetText();
      // Equal readings on following frames are skipped, so the list holds changes only.
      if (notices.empty() || notices.back() != now) notices.push_back(now);
    }
    return LeftLoading();
  }));
  EXPECT_EQ(notices, (std::vector<std::string>{"", LoadingManager::kSettingsNotSavedText}));
}

TEST_F(LoadingTest, SettingsKeptOnDiskShowNoNotice) {
  SignedIn();
  // Stops at the shop request, not at the scene change, because the manager and its text must
  // still exist for the checks below.
  ASSERT_TRUE(RunLoading([&] { return Requests("/shop") == 1; }));
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->_loadingUI->noticeText->GetText(), "");
}

}  // namespace
}  // namespace startup_testing
