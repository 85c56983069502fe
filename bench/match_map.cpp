// The match map's costs, on the offscreen software renderer at 540 × 960:
// - a frame (update + render) of the match scene on the largest map with every tile drawn and the camera moving;
// - refilling all tiles from a "game_state" and recomputing the reach (the largest map, 47 tiles);
// - from "matched_player" to the first frame that shows the map (content already loaded): the opponent is stored,
//   the match scene loads and its first state arrives (the server's answer to "sync_state", given at once).
// The baseline is an empty frame of the same window, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/settings.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "game/session/match_maker.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "protocol/map/game_map.hpp"
#include "screens/match/camera/camera_controller.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/map/map_builder.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "support/engine_harness.hpp"

namespace {

using namespace Tarkamon;

engine::RenderOptions Offscreen() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "bench";
  return o;
}

std::string StateFrame(const maps::GameMap& map, const std::string& turn) {
  std::string tiles;
  const auto& starts = map.StartingTiles();
  for (std::size_t i = 0; i < map.Size(); ++i) {
    std::string owner;
    for (int side = 0; side < 2; ++side) {
      const auto& s = map.Tiles()[starts[side]];
      const auto& t = map.Tiles()[i];
      if (std::hypot(s.X - t.X, s.Y - t.Y) <= map.TileWidth() * 1.05) owner = side == 0 ? "me" : "op";
    }
    tiles += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
             R"(,"question":{"id":1,"text":"q","options":["a","b","c","d"],"topic":"ریاضی","difficulty_level":2},)" +
             R"("player_id":")" + owner + R"(","gold":0})";
  }
  return R"({"type":"game_state","data":{"round_number":1,"max_turn_actions":2,"max_time_per_turn":20,)"
         R"("turn_actions_left":2,"current_turn":")" +
         turn + R"(","remaining_round_time":20,"remaining_game_time":300,"last_opened_tile_id":0,"tiles":[)" + tiles +
         R"(],"scores":{"me":0,"op":0},"map_id":")" + map.Id() + R"(","coins":{"me":50,"op":50}}})";
}

struct World {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context;
  maps::GameMap largest = maps::GameMap::Load(scene::MapsDirectory() / "map_3.json");

  explicit World(bool render) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::SetConsoleLevel(engine::log::Level::Warning);
    engine::settings::Install(nullptr);
    auto user = std::make_shared<User>();
    user->Account.UserId = "me";
    TarkamonClient::SetUser(user);
    engine::content::InstallLoader(nullptr);  // the game's own content: icons, castles, sounds
    if (render) {
      context = std::make_unique<engine::RenderContext>(Offscreen());
      context->Attach(harness.Engine());
    }
  }
  ~World() {
    if (context) context->Detach();
  }

  void Opponent(bool rejoin) {
    auto* session = GameSession::Instance();
    if (!session) session = engine::CreateNode("Session")->AddComponent<GameSession>();
    MatchedPlayer p;
    p.UserID = "op";
    p.IsReconnect = rejoin;
    p.Appearance = {{"flag", "flag_1"}, {"flag_base", "flagbase_1"}, {"castle", "castle_1"}};
    auto task = session->SetMatchedPlayer(p);
    harness.RunUntil([&] { return task.Done(); }, 3000, -1, 1);
  }
};

void BM_Baseline_EmptyFrame(benchmark::State& state) {
  World world(true);
  for (auto _ : state) world.harness.Step();
}
BENCHMARK(BM_Baseline_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_MatchSceneFrameCameraMoving(benchmark::State& state) {
  World world(true);
  world.Opponent(true);  // a rejoin: no clouds over the map, every tile drawn
  scene::GameSceneParts parts = scene::BuildGameScene(world.harness.Engine().SceneForNewRoots());
  parts.game->OnGameStateUpdated.Add([&](const GameState&) { parts.tileManager->SetTileData(); });
  world.harness.RunSeconds(0.5);  // the icons load
  parts.game->OnSocketMessage(StateFrame(world.largest, "me"));
  world.harness.RunSeconds(1);
  parts.cameraController->SetEnabled(false);
  engine::Node* cam = parts.camera->GetNode();
  const engine::Vec3 centre{3, 2.3f, -10};
  parts.camera->orthographicSize = 4;
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 60;
    cam->transform.localPosition =
        centre + engine::Vec3{static_cast<float>(std::sin(t) * 1.5), static_cast<float>(std::cos(t * 0.7)), 0};
    parts.camera->orthographicSize = 3.5f + static_cast<float>(std::sin(t * 0.5));
    world.harness.Step();
  }
  state.counters["tiles"] = static_cast<double>(parts.tileManager->tiles.size());
  state.counters["drawn"] = world.context->LastFrameStats().drawables;
}
BENCHMARK(BM_MatchSceneFrameCameraMoving)->Unit(benchmark::kMillisecond);

void BM_RefillAndReach(benchmark::State& state) {
  World world(false);
  world.Opponent(false);
  auto* game = engine::CreateNode("Game")->AddComponent<Game>();
  engine::Node* node = engine::CreateNode("Manager");
  auto* tiles = node->AddComponent<scene::TileManager>();
  tiles->Maps = scene::GameMapTemplates();
  tiles->mapParent = engine::CreateNode("MapParent");
  world.harness.Step();
  game->OnSocketMessage(StateFrame(world.largest, "me"));
  tiles->LoadMapTile();
  for (auto _ : state) tiles->SetTileData();
  int attackable = 0;
  for (const auto* t : tiles->tiles) attackable += t->isAttackable;
  state.counters["tiles"] = static_cast<double>(tiles->tiles.size());
  state.counters["attackable"] = attackable;
}
BENCHMARK(BM_RefillAndReach)->Unit(benchmark::kMicrosecond);

void BM_MatchedPlayerToFirstMapFrame(benchmark::State& state) {
  World world(true);
  constexpr const char* kMenu = "BenchMenu";
  world.harness.Engine().RegisterScene(
      kMenu, [](engine::Scene&) { engine::CreateNode("MatchMaker")->AddComponent<MatchMaker>(); });
  scene::RegisterGameScene(world.harness.Engine());
  engine::CreateNode("Session")->AddComponent<GameSession>();
  const std::string matched =
      R"({"type":"matched_player","data":{"display_name":"حریف","picture_url":"","score":10,"is_reconnect":false,)"
      R"("user_id":"op","appearance":{"flag":"flag_2","flag_base":"flagbase_2","castle":"castle_2"},"is_bot":false}})";
  const std::string first = StateFrame(world.largest, "me");
  int frames = 0;
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    world.harness.Engine().LoadScene(kMenu);
    world.harness.Step();
    auto* maker = world.harness.Engine().FindObjectOfType<MatchMaker>();
    state.ResumeTiming();
    maker->OnMessage(matched);
    frames = 0;
    // Storing the opponent loads their flag and castle on the content loader's threads, in real time: a count of
    // virtual frames runs out long before that on a busy machine, so the wait is bounded in real time instead.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The server answers the new scene's "sync_state" with the state; the next frame shows the map.
    while (true) {
      world.harness.Step();
      ++frames;
      Game* game = Game::Instance();
      if (game && !game->GameState()) {
        game->OnSocketMessage(first);
        world.harness.Step();
        ++frames;
        break;
      }
      if (std::chrono::steady_clock::now() > giveUp) {
        failed = true;
        break;
      }
    }
    auto* manager = scene::GameManager::Instance();
    if (failed || !manager || !manager->GetTileManager()->currentMap) {
      // The library's statistics over repetitions mishandle a repetition stopped inside its loop: it stops after it.
      state.SkipWithError(failed ? "the match scene never loaded" : "no map after the first state");
      break;
    }
  }
  if (!failed) state.counters["frames"] = frames;
}
BENCHMARK(BM_MatchedPlayerToFirstMapFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
