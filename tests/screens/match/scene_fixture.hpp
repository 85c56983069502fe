// The whole match scene as the game builds it, on the virtual clock, with a loopback game server that records
// what the client sends. Until the players bar exists in the scene, the fixture refreshes the map on every state
// the way the bar does.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/async/task.hpp"
#include "engine/render/camera.hpp"
#include "match_fixture.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/match/camera/camera_controller.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/map/map_framing.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "support/ws_script_server.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene::testing_map {

class SceneTest : public MapTest {
 protected:
  void TearDown() override { MapTest::TearDown(); }

  void Connect() {
    TarkamonClient::SetTokenInMemory("tok-scene-1");
    engine::config::Set("socket_url", server.Url());
    socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
    engine::Spawn(socket->Connect());
    ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 0, 1));
  }

  void MakeScene() {
    parts = BuildGameScene(h.Engine().SceneForNewRoots());
    game = parts.game;
    tiles = parts.tileManager;
    const UiController* controller = UiController::Instance();
    if (!(controller && controller->GetPanel<Game_ProfilesPanel>()))
      game->OnGameStateUpdated.Add([this](const GameState&) { tiles->SetTileData(); });
    h.Step();
  }

  void Feed(const std::string& type, const std::string& data) { game->OnSocketMessage(Frame(type, data)); }

  // The types of the actions the server received (pings left out).
  std::vector<std::string> SentTypes() const {
    std::vector<std::string> out;
    for (const auto& text : server.Received()) {
      auto at = text.find("\"type\":\"");
      if (at == std::string::npos) continue;
      auto type = text.substr(at + 8, text.find('"', at + 8) - at - 8);
      if (type != "ping") out.push_back(type);
    }
    return out;
  }
  bool Sent(const std::string& type) const {
    auto types = SentTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
  }

  std::vector<engine::analytics::Event> GameStateEvents() const {
    std::vector<engine::analytics::Event> out;
    for (const auto& e : analytics->Events(engine::analytics::EventKind::Design))
      if (e.name == "player_game_state") out.push_back(e);
    return out;
  }

  testing_support::WsScriptServer server{testing_support::WsScript{.answerPings = true}};
  SocketConnection* socket = nullptr;
  GameSceneParts parts;
};

}  // namespace Tarkamon::scene::testing_map
