// The whole match scene ("Game", as the application builds it) on a virtual clock with a headless renderer, the
// local player "me" against the bot "bot_1", a live socket to a scripted server that keeps every frame it gets,
// and the server's messages handed to the dispatcher as the socket would hand them. Sounds, vibrations and
// floating texts are recorded by a fake feedback service instead of played. Taps are injected at a node's place on the
// screen, as a player would tap.
#pragma once

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/json/raw.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/wire/game_message.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/panels/game_intro_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/panel_services.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"
#include "support/ws_script_server.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene::testing_panels {

// A state with four tiles of map_1: 0 free, 1 free (gold 5), 2 mine, 3 the bot's; each question's options
// "a".."d" with the right answer "a". From tile 2, tiles 1, 3, 6 and 7 are within reach (6 and 7 unfilled).
inline std::string StateJson(const std::string& turn, int meGold = 50, int meScore = 0, int roundTime = 20,
                             int actionsLeft = 2, const std::string& options = R"(["a","b","c","d"])") {
  std::string tiles;
  const char* owners[] = {"", "", "me", "bot_1"};
  for (int i = 0; i < 4; ++i) {
    if (i) tiles += ",";
    tiles += fmt::format(R"({{"id":{0},"question":{{"id":{1},"text":"پرسش {0}","options":{2},"topic":"تاریخ",
      "difficulty_level":2}},"player_id":"{3}","gold":{4}}})",
                         i, 100 + i, options, owners[i], i == 1 ? 5 : 0);
  }
  return fmt::format(R"({{"type":"game_state","data":{{"round_number":3,"max_turn_actions":2,"max_time_per_turn":20,
    "turn_actions_left":{5},"current_turn":"{0}","remaining_round_time":{3},"remaining_game_time":240,
    "last_opened_tile_id":0,"tiles":[{4}],"scores":{{"me":{2},"bot_1":7}},"map_id":"map_1",
    "coins":{{"me":{1},"bot_1":40}}}}}})",
                     turn, meGold, meScore, roundTime, tiles, actionsLeft);
}

inline std::string Message(const std::string& type, const std::string& data) {
  return R"({"type":")" + type + R"(","data":)" + data + "}";
}

class PanelTest : public ::testing::Test {
 protected:
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  void SetUp() override {
    // The panels talk to a real loopback socket while the clock is virtual: frames take real time as a game's do.
    h.SetRealPacing(std::chrono::microseconds(400));
    engine::Input::Reset();
    freshSession.emplace();
    auto user = std::make_shared<User>();
    user->Account.UserId = "me";
    user->Profile.DisplayName = "بازیکن آزمایشی";
    user->Stats.Score = 120;
    InventoryItem sticker;
    sticker.Category = "sticker";
    sticker.ProductID = "sticker_1";
    sticker.Selected = true;
    user->Inventory["sticker"].push_back(sticker);
    TarkamonClient::SetUser(user);
    TarkamonClient::SetTokenInMemory("tok-panels-1");
    engine::settings::Install(nullptr);
    engine::settings::Current().SetInt("Tuturial", 1);
    feedback.onRequest = [this](const std::string& what) {
      if (what.starts_with("play ") || what.starts_with("stop ")) sounds.push_back(what);
    };
    context = std::make_unique<engine::RenderContext>(Headless());
    context->Attach(h.Engine());

    engine::config::Set("socket_url", server.Url());
    socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
    engine::Spawn(socket->Connect());
    ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 0.02, 1));
  }

  void TearDown() override {
    context->Detach();
    engine::Input::Reset();
    engine::config::Reset();
    freshSession.reset();
  }

  static engine::RenderOptions Headless() {
    engine::RenderOptions o;
    o.headless = true;
    o.title = "panels test";
    return o;
  }

  // The opponent (cosmetics load from the game's content), then the match scene. A rejoin skips the intro.
  void StartMatch(bool rejoin = true, const std::string& opponentId = "bot_1", bool isBot = true) {
    MatchedPlayer p;
    p.UserID = opponentId;
    p.DisplayName = "حریف";
    p.Score = 90;
    p.IsBot = isBot;
    p.IsReconnect = rejoin;
    p.Appearance = {{"flag", "flag_1"}, {"flag_base", "flagbase_1"}, {"castle", "castle_1"}};
    GameSession* session = GameSession::Instance();
    if (!session) session = engine::CreateNode("GameSession")->AddComponent<GameSession>();
    auto task = session->SetMatchedPlayer(p);
    ASSERT_TRUE(h.RunUntil([&] { return task.Done(); }, 2000, 0.02, 1));
    parts = BuildGameScene(*h.Engine().ActiveScene());
    // The match controller opens the players bar (a rejoin) or starts the intro 0.2 s in.
    h.RunSeconds(0.5);
    game = parts.game;
    controller = UiController::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(controller, nullptr);
    // It first asks the server for the state and goes on once that request has left, which takes real time: wait
    // for the panel it opens then (the players bar right after its "ready" on a rejoin, else the intro), in frames
    // that leave the match's clocks where they are.
    ASSERT_TRUE(h.RunUntil(
        [&] {
          engine::Node* opened = rejoin ? Panel<Game_ProfilesPanel>()->GetNode() : Panel<Game_IntroPanel>()->GetNode();
          return opened->ActiveInHierarchy();
        },
        5000, 0, 1));
  }

  void Receive(const std::string& json) { game->OnSocketMessage(json); }

  template <class T>
  T* Panel() const {
    return controller->GetPanel<T>();
  }

  // The node of that name below root, depth first.
  static engine::Node* Find(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->Name() == name) return root;
    for (const auto& child : root->Children())
      if (engine::Node* found = Find(child.get(), name)) return found;
    return nullptr;
  }

  void TapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Vec3 p = node->WorldPosition();
    engine::Input::QueueMouseButton(0, true, {p.x, p.y});
    h.Step();
    engine::Input::QueueMouseButton(0, false, {p.x, p.y});
    h.Step();
  }

  // The frames the server got after `mark` frames, without keep-alive pings and the fixture's fences.
  std::vector<std::string> SentSince(size_t mark) const {
    std::vector<std::string> out;
    auto all = server.Received();
    for (size_t i = mark; i < all.size(); ++i)
      if (all[i].find(R"("type":"ping")") == std::string::npos && !IsFence(all[i])) out.push_back(all[i]);
    return out;
  }
  // Where a test's own frames begin: just after a fence sent now. The client's frames travel in order on one
  // connection, so once the server has the fence it has everything sent before it. Runs no frame: the match's
  // clocks stay where they are.
  size_t Mark() {
    const std::string fence = SendFence();
    size_t at = 0;
    EXPECT_TRUE(server.WaitFor(
        [&] {
          const auto all = server.Received();
          for (size_t i = all.size(); i-- > 0;)
            if (all[i] == fence) return (at = i + 1), true;
          return false;
        },
        10000))
        << "the fence " << fence << " never reached the server";
    return at;
  }
  // Everything the client sent since `mark`, up to a fence sent now (so "nothing else" is certain). Frames run
  // while it travels, as they would in the game.
  std::vector<std::string> SentUntilFence(size_t mark) {
    const std::string fence = SendFence();
    auto arrived = [&] {
      const auto all = server.Received();
      return std::find(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end(), fence) !=
             all.end();
    };
    EXPECT_TRUE(h.RunUntil(arrived, 10000, 0.001, 1)) << "the fence " << fence << " never reached the server";
    std::vector<std::string> out;
    const auto all = server.Received();
    for (size_t i = mark; i < all.size() && all[i] != fence; ++i)
      if (all[i].find(R"("type":"ping")") == std::string::npos && !IsFence(all[i])) out.push_back(all[i]);
    return out;
  }

  int Count(const std::string& sound) const {
    int n = 0;
    for (const auto& s : sounds) n += s == sound;
    return n;
  }

  // A frame of a type the game never sends, numbered, straight through the socket.
  std::string SendFence() {
    const std::string data = std::to_string(++fences);
    socket->SendWebSocketMessage(GameMessage(kFence, engine::json::Raw::Parse(data), "test"));
    return R"({"type":")" + std::string(kFence) + R"(","data":)" + data + R"(,"client_id":"test"})";
  }
  static bool IsFence(const std::string& frame) {
    return frame.rfind(R"({"type":")" + std::string(kFence) + R"(")", 0) == 0;
  }
  static constexpr const char* kFence = "test_fence";

  testing_support::WsScriptServer server;
  testing_support::EngineHarness h{1.0 / 60};
  std::unique_ptr<engine::RenderContext> context;
  engine::log::CaptureSink logs;
  SocketConnection* socket = nullptr;
  GameSceneParts parts;
  Game* game = nullptr;
  UiController* controller = nullptr;
  testing_support::RecordingFeedback feedback;
  std::vector<std::string> sounds;  // "play <clip>" and "stop <clip>" in order
  std::vector<int>& vibrations = feedback.vibrations;
  int fences = 0;
};

}  // namespace Tarkamon::scene::testing_panels
