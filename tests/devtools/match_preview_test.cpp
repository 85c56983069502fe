// A match panel's preview shows its canned state only, and says so only once its panel is open with that state.
#include "devtools/match/match_preview.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "game/dispatch/game.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_intro_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "services/flow/scene_names.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/watched_loader.hpp"
#include "support/ws_script_server.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

// What a live match of the same player would send: its first round, nothing taken.
constexpr const char* kLiveState =
    R"({"type":"game_state","data":{"round_number":1,"max_turn_actions":2,"max_time_per_turn":30,)"
    R"("turn_actions_left":2,"current_turn":"bot_1","remaining_round_time":30,"remaining_game_time":300,)"
    R"("last_opened_tile_id":-1,"tiles":[],"scores":{"me":0,"bot_1":0},"map_id":"map_1","coins":{}}})";

// The match scene with the previews, the game's own content, and a live link to a server that keeps every frame.
class MatchPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  void SetUp() override {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    session.emplace();
    TarkamonClient::Reset();
    auto owned = std::make_unique<testing_support::WatchedLoader>();
    loader = owned.get();
    engine::content::InstallLoader(std::move(owned));
    TarkamonClient::SetTokenInMemory("tok-preview-1");
    engine::config::Set("socket_url", server.Url());
    socket = h.Engine().PersistentScene().CreateRoot("Socket")->AddComponent<SocketConnection>();
    engine::Spawn(socket->Connect());
    ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 0, 1));
    RegisterGameScene(h.Engine(), MatchPreviewExtension());
  }

  void TearDown() override {
    engine::content::InstallLoader(nullptr);
    engine::config::Reset();
    TarkamonClient::Reset();
    session.reset();
    engine::settings::Install(nullptr);
  }

  // Loads the match scene with the preview `what` and runs it until the preview says its panel is shown (or a
  // generous bound of frames ran out); each frame waits for the pictures asked for, as content loads on threads.
  MatchPreview* Show(const std::string& what, const std::function<void()>& atShown = {}) {
    engine::config::Set("match_preview", what);
    h.Engine().LoadScene(flow::kGameScene);
    MatchPreview* preview = nullptr;
    for (int frame = 0; frame < 600; ++frame) {
      loader->WaitUntilIdle(h);
      h.Step();
      preview = h.Engine().FindObjectOfType<MatchPreview>();
      if (preview && preview->Shown()) {
        if (atShown) atShown();
        return preview;
      }
    }
    ADD_FAILURE() << "the preview '" << what << "' never said its panel was shown";
    return nullptr;
  }

  static bool Open(const engine::Component* panel) { return panel && panel->GetNode()->ActiveInHierarchy(); }

  std::optional<Tarkamon::Session> session;
  testing_support::WsScriptServer server{testing_support::WsScript{.answerPings = true}};
  testing_support::EngineHarness h;
  testing_support::WatchedLoader* loader = nullptr;
  SocketConnection* socket = nullptr;
};

TEST_F(MatchPreviewTest, ALiveMatchsMessagesNeverReachThePreview) {
  ASSERT_TRUE(Show("bar"));
  ASSERT_TRUE(Game::Instance() && Game::Instance()->GameState());
  EXPECT_EQ(Game::Instance()->GameState()->RoundNumber, 12);
  // The link is closed from the client's side; the server's match goes on, and what it sends finds no link.
  EXPECT_TRUE(server.WaitFor([&] { return server.OpenConnections() == 0; }));
  server.SendToAll(kLiveState);
  h.RunFrames(30);
  EXPECT_EQ(Game::Instance()->GameState()->RoundNumber, 12);
  EXPECT_FALSE(socket->IsConnectedToSocket()) << "the preview's closing is for good: no reconnection follows";
}

// Each preview is shown when its panel is open with its canned data, and only the face-off stays under the clouds.
TEST_F(MatchPreviewTest, EachPreviewIsShownWithItsPanelOpenAndItsData) {
  struct Case {
    const char* what;
    std::function<bool(UiController&)> panelReady;
    bool underClouds;
  };
  const Case cases[] = {
      {"intro", [](UiController& c) { return Open(c.GetPanel<Game_IntroPanel>()); }, true},
      {"bar", [](UiController& c) { return Open(c.GetPanel<Game_ProfilesPanel>()); }, false},
      {"question",
       [](UiController& c) {
         auto* q = c.GetPanel<Game_QuestionPanel>();
         return Open(q) && q->currentQuestiont.Id == 4021 && !q->questionResolved;
       },
       false},
      {"verdict",
       [](UiController& c) {
         auto* q = c.GetPanel<Game_QuestionPanel>();
         return Open(q) && q->currentQuestiont.Id == 4021 && q->questionResolved;
       },
       false},
      {"end_win", [](UiController& c) { return Open(c.GetPanel<Game_EndPanel>()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ready = false, clouds = false;
    ASSERT_TRUE(Show(c.what, [&] {
      ready = UiController::Instance() && c.panelReady(*UiController::Instance());
      const GameManager* manager = GameManager::Instance();
      clouds = manager && manager->cloudParent && manager->cloudParent->GetNode()->ActiveInHierarchy();
    }));
    EXPECT_TRUE(ready) << "shown before its panel was open with its data";
    EXPECT_EQ(clouds, c.underClouds);
  }
}

}  // namespace
}  // namespace Tarkamon::scene
