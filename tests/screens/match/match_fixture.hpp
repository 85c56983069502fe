// The match map's world for tests: a virtual-clock engine, the local player "me" against "op", the game's own
// dispatcher (frames are handed to it as the socket would), captured log lines and analytics events, and states
// written from a list of tile owners.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/fake_content.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/api/session_analytics_hooks.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"

namespace Tarkamon::scene::testing_map {

// A state of `count` tiles; owners by tile id, questions on every tile.
inline std::string StateData(int count, const std::map<int, std::string>& owners, const std::string& turn,
                             const std::string& map = "map_1") {
  std::string tiles;
  for (int i = 0; i < count; ++i) {
    auto it = owners.find(i);
    // Ids run from 0 without gaps and question ids are 500 + i, so tile 7 carries question 507
    // with the text "q7". A tile missing from `owners` gets an empty player_id, which makes it
    // free. The comma goes before each tile but the first, so a count of 0 still gives a valid
    // empty list.
    tiles += fmt::format(R"({}{{"id":{},"question":{{"id":{},"text":"q{}","options":["a","b","c","d"],"topic":"ریاضی",)"
                         R"("difficulty_level":2}},"player_id":"{}","gold":0}})",
                         i ? "," : "", i, 500 + i, i, it == owners.end() ? "" : it->second);
  }
  // Scores and coins are keyed by "me" and "op", so this state fits only a match between those two
  // ids. `turn` and `map` are pasted in unescaped.
  return fmt::format(
      R"({{"round_number":1,"max_turn_actions":2,"max_time_per_turn":20,"turn_actions_left":2,"current_turn":"{}",)"
      R"("remaining_round_time":20,"remaining_game_time":300,"last_opened_tile_id":0,"tiles":[{}],)"
      R"("scores":{{"me":0,"op":0}},"map_id":"{}","coins":{{"me":50,"op":50}}}})",
      turn, tiles, map);
}

inline std::string Frame(const std::string& type, const std::string& data) {
  // `data` goes in as raw JSON: an object, a list or null works as it is, but a plain string must
  // bring its own quotes.
  return R"({"type":")" + type + R"(","data":)" + data + "}";
}

// A hand-made map template: one slot per position, each tile's own picture exactly `width` units wide.
inline TileManager::MapTemplate PositionsTemplate(std::vector<engine::Vec2> positions, float width = 1,
                                                  int* builds = nullptr) {
  auto texture = engine::SolidTexture(100, 80, {200, 200, 200, 255});
  // The last argument is pixels per unit. The picture is 100 pixels wide, so a width of 2 gives 50
  // pixels per unit and a tile 2 units wide and 1.6 high. `width` must be above zero.
  auto sprite = engine::MakeSprite(texture, {}, {0.5f, 0.5f}, 100 / width);
  auto player = engine::MakeSprite(engine::SolidTexture(4, 4, {61, 139, 253, 255}));
  auto enemy = engine::MakeSprite(engine::SolidTexture(4, 4, {229, 72, 77, 255}));
  // The template is called after this function has returned, so it keeps copies of the positions
  // and sprites. Of `builds` it copies just the pointer; the caller's counter must outlive the
  // template.
  return [=](engine::Node* parent) {
    if (builds) ++*builds;
    engine::Node* root = parent->AddChild("TestMap");
    engine::Node* container = root->AddChild("Tiles");
    for (std::size_t i = 0; i < positions.size(); ++i) {
      engine::Node* slot = container->AddChild(fmt::format("Slot {}", i));
      slot->transform.localPosition = {positions[i].x, positions[i].y, 0};
      engine::Node* holder = slot->AddChild("Tile");
      holder->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
      auto* tile = holder->AddComponent<Tile>();
      tile->PlayerTile = player;
      tile->EnemyTile = enemy;
      // State, topic and difficulty each get a node of their own, so one can be hidden without the
      // others; Visible() relies on this for the topic.
      tile->tileStateImage = holder->AddChild("State")->AddComponent<engine::SpriteRenderer>();
      engine::Node* select = holder->AddChild("Select");
      select->SetActive(false);
      tile->SelectSprite = select;
      tile->TopicImage = holder->AddChild("Topic")->AddComponent<engine::SpriteRenderer>();
      tile->DifficultyLevelImage = holder->AddChild("Difficulty")->AddComponent<engine::SpriteRenderer>();
    }
    return root;
  };
}

// A test usually calls SetOpponent, then MakeMap, then State, and reads the outcome through
// Attackable and Visible. State needs MakeMap first, because `game` and `tiles` are null until
// then.
class MapTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before it constructs the suite's first fixture, so the variable is set
  // before `h` exists and no real sound device is needed.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  // Optional so that its life is set by hand: it begins in SetUp, once `h` is built, and ends in
  // TearDown, while `h` is still alive.
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  void SetUp() override {
    freshSession.emplace();
    auto user = std::make_shared<User>();
    // The same id that StateData uses as a key for scores and coins, which makes this user the
    // "me" side.
    user->Account.UserId = "me";
    TarkamonClient::SetUser(user);
    SessionAnalyticsHooks::Install();
    engine::settings::Install(nullptr);
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(analytics);
    testing_content::InstallStandardItems();
  }

  void TearDown() override {
    engine::analytics::RemoveSink(sinkId);
    testing_content::UninstallItems();
    engine::content::InstallLoader(nullptr);
    freshSession.reset();
    engine::config::Reset();
  }

  void SetOpponent(const std::string& id, bool isBot = false, bool isReconnect = false) {
    auto* session = GameSession::Instance();
    // A second call reuses the session component, so a test can change the opponent midway.
    if (!session) session = engine::CreateNode("Session")->AddComponent<GameSession>();
    MatchedPlayer p;
    p.UserID = id;
    p.DisplayName = "Opponent";
    p.IsBot = isBot;
    p.IsReconnect = isReconnect;
    p.Appearance = {{"flag", "f1"}, {"flag_base", "b1"}, {"castle", "c1"}};
    auto task = session->SetMatchedPlayer(p);
    // The task completes only while frames run, hence the bounded wait. A failed ASSERT leaves
    // this helper only; the calling test goes on.
    ASSERT_TRUE(h.RunUntil([&] { return task.Done(); }, 10));
    task.Result();
  }

  // The dispatcher and a tile manager with these templates (no match controller).
  void MakeMap(std::vector<TileManager::MapTemplate> maps) {
    game = engine::CreateNode("Game")->AddComponent<Game>();
    engine::Node* node = engine::CreateNode("Manager");
    tiles = node->AddComponent<TileManager>();
    tiles->Maps = std::move(maps);
    tiles->mapParent = engine::CreateNode("MapParent");
    // The step comes last, so the manager's first frame already finds its templates and the parent
    // for the map.
    h.Step();
  }

  // A state arrives; the map loads and is filled as the match controller and the players bar do it.
  void State(const std::string& data, const std::string& type = "game_state") {
    game->OnSocketMessage(Frame(type, data));
    tiles->LoadMapTile();
    tiles->SetTileData();
  }

  // Ids come in the order of the manager's tile list, so a test can compare the result with a
  // literal vector.
  std::vector<int> Attackable() const {
    std::vector<int> out;
    for (const Tile* t : tiles->tiles)
      if (t->isAttackable) out.push_back(t->ID);
    return out;
  }
  std::vector<int> Visible() const {
    std::vector<int> out;
    // ActiveSelf reads the topic node's own flag, so a tile under an inactive parent still counts
    // as visible here.
    for (const Tile* t : tiles->tiles)
      if (t->TopicImage && t->TopicImage->GetNode()->ActiveSelf()) out.push_back(t->ID);
    return out;
  }

  testing_support::EngineHarness h;
  engine::log::CaptureSink logs;
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  // Both point at components owned by their nodes; the fixture never deletes them.
  Game* game = nullptr;
  TileManager* tiles = nullptr;
};

}  // namespace Tarkamon::scene::testing_map
