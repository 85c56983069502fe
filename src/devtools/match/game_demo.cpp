// The developer's look at the match map: the real match scene fed one canned "game_started", with a local player
// and an opponent whose castles come from the game's content. Nothing here is reached from the game's own flow.
#include "devtools/match/game_demo.hpp"

#include <fmt/core.h>

#include <memory>
#include <string>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/item_assets.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "devtools/match/match_preview.hpp"
#include "engine/async/routine.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "protocol/map/game_map.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/map/map_builder.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

constexpr const char* kMe = "demo_player";
constexpr const char* kRival = "demo_rival";
const char* const kTopics[] = {"ریاضی", "عمومی", "علمی", "فناوری و تکنولوژی"};

// A state of the map half-way through a match: each side holds its castle and the tiles next to it.
std::string DemoState(const maps::GameMap& map) {
  std::string tiles;
  const auto& starts = map.StartingTiles();
  for (std::size_t i = 0; i < map.Size(); ++i) {
    std::string owner;
    for (int side = 0; side < 2; ++side) {
      const auto& s = map.Tiles()[starts[side]];
      const auto& t = map.Tiles()[i];
      if (std::hypot(s.X - t.X, s.Y - t.Y) <= map.TileWidth() * 1.05) owner = side == 0 ? kMe : kRival;
    }
    tiles +=
        fmt::format(R"({}{{"id":{},"question":{{"id":{},"text":"پرسش {}","options":["الف","ب","ج","د"],"topic":"{}",)"
                    R"("difficulty_level":{}}},"player_id":"{}","gold":{}}})",
                    i ? "," : "", i, 100 + i, i, kTopics[i % 4], 1 + i % 3, owner, map.Tiles()[i].Gold);
  }
  return fmt::format(R"({{"type":"game_started","data":{{"round_number":3,"max_turn_actions":2,"max_time_per_turn":20,)"
                     R"("turn_actions_left":2,"current_turn":"{}","remaining_round_time":15,"remaining_game_time":240,)"
                     R"("last_opened_tile_id":0,"tiles":[{}],"scores":{{"{}":1234567,"{}":980}},"map_id":"{}",)"
                     R"("coins":{{"{}":1234567,"{}":40}}}}}})",
                     kMe, tiles, kMe, kRival, map.Id(), kMe, kRival);
}

engine::Task<void> Feed(engine::Component* owner) {
  if (!TarkamonClient::User()) {
    auto user = std::make_shared<User>();
    user->Account.UserId = kMe;
    user->Profile.DisplayName = "بازیکن نمونه با نامی بسیار بسیار طولانی";
    TarkamonClient::SetUser(user);
  }
  if (!PlayerVisualCache::Castle()) PlayerVisualCache::Castle() = co_await GameData::Get<CastleSO>("castle_1");
  if (GameSession* session = GameSession::Instance()) {
    MatchedPlayer rival;
    rival.UserID = kRival;
    rival.DisplayName = "حریف نمونه";
    rival.Appearance = {{"flag", "flag_2"}, {"flag_base", "flagbase_2"}, {"castle", "castle_3"}};
    co_await session->SetMatchedPlayer(rival);
  }
  const std::string id = engine::config::GetOr("demo_map", "map_3");
  try {
    maps::GameMap map = maps::GameMap::Load(MapsDirectory() / (id + ".json"));
    // "demo_start" = "no" shows the map as a state before the start: whole, framed, under the clouds.
    const bool started = engine::config::GetOr("demo_start", "yes") != "no";
    std::string frame = DemoState(map);
    if (!started) frame.replace(frame.find("game_started"), 12, "game_state");
    if (Game* game = Game::Instance(); game && owner) game->OnSocketMessage(frame);
    // "demo_clouds" = "no" lifts the clouds to look at the map under them.
    if (engine::config::GetOr("demo_clouds", "yes") == "no")
      if (GameManager* manager = GameManager::Instance(); manager && manager->cloudParent)
        manager->cloudParent->GetNode()->SetActive(false);
  } catch (const maps::MapError& e) {
    engine::log::Error("[GameDemo] {}", e.what());
  }
}

class GameDemo : public engine::Component {
 protected:
  void Start() override {
    // Without the players bar (it refreshes the map on every state) the demo refreshes the map itself.
    if (Game* game = Game::Instance())
      stateRefresh = game->OnGameStateUpdated.Connect([](const GameState&) {
        const UiController* controller = UiController::Instance();
        if (controller && controller->GetPanel<Game_ProfilesPanel>()) return;
        if (GameManager* manager = GameManager::Instance())
          if (TileManager* tiles = manager->GetTileManager()) tiles->SetTileData();
      });
    engine::StartRoutine(this, Feed(this));
  }

 private:
  engine::ScopedConnection stateRefresh;
};

}  // namespace

void RegisterGameDemoScene(engine::Engine& engine) {
  engine.RegisterScene(kGameDemoScene, [](engine::Scene& scene) {
    BuildGameScene(scene, MatchPreviewExtension());
    engine::CreateNode("GameDemo")->AddComponent<GameDemo>();
  });
}

}  // namespace Tarkamon::scene
