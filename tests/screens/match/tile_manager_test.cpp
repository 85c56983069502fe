/*
 * Feeds a TileManager hand-made match states and reads back which tiles it marks as owned,
 * attackable and visible. The four-tile line has gaps just inside and just outside the usual
 * reaches, so a small error in the distance check changes a result. TileManagerTest builds that
 * map in its set-up, while the cases on plain MapTest make their own because they need a late
 * manager, an unknown id, broken files or a castle. Bad input is often sent twice in a row, to
 * show that it is logged once and not on every state.
 */
#include "screens/match/map/tile_manager.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/content/template.hpp"
#include "match_fixture.hpp"
#include "screens/match/map/map_builder.hpp"
#include "screens/match/map/tile.hpp"
#include "support/temp_dir.hpp"
#include "ui/error_panel/error_panel.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

using V = std::vector<int>;

// Tile width 1: tile 1 stands 0.95 to the right of tile 0, tile 2 1.05 to its left, tile 3 far away.
const std::vector<engine::Vec2> kLine{{0, 0}, {0.95f, 0}, {-1.05f, 0}, {5, 0}};

// Starts each case with the line map in place but no state received; the first State call supplies
// the owners.
class TileManagerTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    MakeMap({PositionsTemplate(kLine, 1, &builds)});
  }
  // Raised by the map template through the pointer given in SetUp, so a test can tell whether
  // later states build the map again.
  int builds = 0;
};

TEST_F(TileManagerTest, ReachIsMeasuredInTileWidthsFromTheOwnedTile) {
  State(StateData(4, {{0, "me"}}, "me"));
  EXPECT_FLOAT_EQ(tiles->neighborRadius, 1);
  EXPECT_EQ(Attackable(), (V{1})) << "0.95 away is within attack reach 1.0, 1.05 is not";
  EXPECT_EQ(Visible(), (V{1, 2})) << "both are within vision 1.2";
  auto ids = [](const std::vector<Tile*>& list) {
    V out;
    for (const Tile* t : list) out.push_back(t->ID);
    return out;
  };
  EXPECT_EQ(ids(tiles->GetNeighbors(tiles->tiles[0])), (V{1, 2})) << "the default multiplier is 1.1";
  // With a radius of 1 the limit is 0.96, which takes tile 1 at 0.95 and leaves out tile 2 at
  // 1.05.
  EXPECT_EQ(ids(tiles->GetNeighbors(tiles->tiles[0], 0.96f)), (V{1}));
  EXPECT_TRUE(tiles->GetNeighbors(nullptr).empty());
}

TEST_F(TileManagerTest, MultipliersAndAttackCapabilityShapeTheReach) {
  struct Case {
    const char* name;
    float attack, vision;
    bool canAttack;
    std::string turn;
    V attackable, visible;
  };
  // From tile 0 the others lie 0.95, 1.05 and 5 away, so in the last row an attack reach of 1.2
  // takes tiles 1 and 2, and a vision of 6 also takes tile 3. The first row guards the sign: if -2
  // were squared in a distance check, it would act like 2 and take both neighbours.
  const Case cases[] = {
      {"a multiplier of -2 reaches nothing", -2, 1.2f, true, "me", {}, {1, 2}},
      {"a tile that may not attack lends neither reach nor vision", 1, 1.2f, false, "me", {}, {}},
      {"on the opponent's turn nothing is attackable, vision stays", 1, 1.2f, true, "op", {}, {1, 2}},
      {"a long reach takes both sides", 1.2f, 6, true, "me", {1, 2}, {1, 2, 3}},
  };
  // The first state brings the tiles into being; the loop then writes to tile 0 directly.
  State(StateData(4, {{0, "me"}}, "me"));
  for (const Case& c : cases) {
    tiles->tiles[0]->AttackRadiusMultiplier = c.attack;
    tiles->tiles[0]->VisionRadiusMultiplier = c.vision;
    tiles->tiles[0]->CanAttackFromThisTile = c.canAttack;
    // The new values take effect when a state arrives, so one is sent after every change.
    State(StateData(4, {{0, "me"}}, c.turn));
    EXPECT_EQ(Attackable(), c.attackable) << c.name;
    EXPECT_EQ(Visible(), c.visible) << c.name;
    // The select highlight has to agree with the flag on all tiles, the unreachable ones included.
    for (const Tile* t : tiles->tiles) EXPECT_EQ(t->SelectSprite->ActiveSelf(), t->isAttackable) << c.name;
  }
}

TEST_F(TileManagerTest, OwnTilesAreNeverAttackableAndTheOwnerOverlayFollowsEveryState) {
  State(StateData(4, {{0, "me"}, {1, "me"}, {2, "op"}}, "me"));
  EXPECT_EQ(Attackable(), (V{})) << "tile 1 is mine, tile 2 lies 1.05 away";
  EXPECT_EQ(tiles->tiles[0]->CurrentState(), "Player");
  EXPECT_EQ(tiles->tiles[2]->CurrentState(), "Enemy");
  EXPECT_EQ(tiles->tiles[3]->CurrentState(), "None");
  EXPECT_EQ(tiles->tiles[0]->tileStateImage->sprite, tiles->tiles[0]->PlayerTile);
  EXPECT_EQ(tiles->tiles[2]->tileStateImage->sprite, tiles->tiles[2]->EnemyTile);
  EXPECT_EQ(tiles->tiles[3]->tileStateImage->sprite, nullptr);
  // Despite its plural name this returns a single tile: tile 0 here, although tile 1 is the
  // player's as well, and null once the player owns none.
  EXPECT_EQ(tiles->GetPlayerTiles(), tiles->tiles[0]);
  // Tile 0 is missing from this ownership list, which must clear its old owner and not keep it.
  State(StateData(4, {{1, "op"}}, "me"));
  EXPECT_EQ(tiles->tiles[0]->CurrentState(), "None");
  EXPECT_EQ(tiles->GetPlayerTiles(), nullptr);
  EXPECT_EQ(builds, 1) << "later states never load the map again";
}

TEST_F(TileManagerTest, TheBotsReachListsASharedFreeNeighbourOnce) {
  // Tile 0 lies 0.95 from tile 1 and 1.05 from tile 2, while tile 3 is more than 4 away from both.
  State(StateData(4, {{1, "bot_7"}, {2, "bot_7"}}, "bot_7"));
  V reach;
  for (const Tile* t : tiles->GetBotAttackableTiles()) reach.push_back(t->ID);
  EXPECT_EQ(reach, (V{0})) << "tile 0 is next to both bot tiles";
  EXPECT_EQ(tiles->bottiles.size(), 2u);
  EXPECT_EQ(Attackable(), (V{})) << "the bot's reach marks nothing";
}

TEST_F(TileManagerTest, BadStatesAreLoggedOnceAndTheMapStaysUsable) {
  // Fewer tiles than the map, then more, then an owner who is neither player, then tile ids off the map.
  State(StateData(2, {{0, "me"}}, "me"));
  // The same state again: the mismatch must not be logged a second time.
  State(StateData(2, {{0, "me"}}, "me"));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "has 2 tiles, the map 4"), 1);
  EXPECT_EQ(tiles->tiles[3]->CurrentState(), "None");
  // A different mismatch gets its own warning, and the four real tiles still work out their reach.
  State(StateData(9, {{0, "me"}}, "me"));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "has 9 tiles, the map 4"), 1);
  EXPECT_EQ(Attackable(), (V{1}));
  State(StateData(4, {{0, "me"}, {1, "stranger"}}, "me"));
  State(StateData(4, {{0, "me"}, {1, "stranger"}}, "me"));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "owned by \"stranger\""), 1);
  // An owner who is neither player is shown as the enemy, so the tile still has a usable state.
  EXPECT_EQ(tiles->tiles[1]->CurrentState(), "Enemy");
  game->OnSocketMessage(Frame("opened_tile", "99"));
  game->OnSocketMessage(Frame("opened_tile", "99"));
  game->OnSocketMessage(Frame("earn_gold", R"({"tile_id":-4,"user_id":"me","value":10})"));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "opened tile id 99"), 1);
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "tile -4"), 1);
  // Unlike 99, an opened tile of -1 is accepted without a warning.
  game->OnSocketMessage(Frame("opened_tile", "-1"));
  EXPECT_FALSE(logs.Contains("opened tile id -1"));
  EXPECT_EQ(Attackable(), (V{1})) << "a stranger's tile is attacked like the opponent's";
  h.Step();
}

TEST_F(MapTest, AStateArrivingBeforeTheMapManagerIsCaughtUpAndTheUnitComesFromTheTilePicture) {
  // The game exists before any tile manager, so nobody is there to handle the state that comes
  // next.
  game = engine::CreateNode("Game")->AddComponent<Game>();
  h.Step();
  game->OnSocketMessage(Frame("game_state", StateData(4, {{0, "me"}}, "me")));
  MakeMap({PositionsTemplate(kLine, 2)});
  // The map must now be built from the state the game already holds, since no new one arrives. The
  // pictures are 2 wide, so a radius left at 1 would show.
  tiles->LoadMapTile();
  ASSERT_NE(tiles->currentMap, nullptr);
  EXPECT_FLOAT_EQ(tiles->neighborRadius, 2) << "measured once from the first tile's picture";
  EXPECT_TRUE(tiles->neighborRadiusInitialized);
}

TEST_F(MapTest, AMapIdTheClientDoesNotKnowShowsTheUpdateBoxOnce) {
  // The panel has to exist before the state arrives, because the update box is shown through its
  // instance.
  engine::CreateNode("ErrorPanel")->AddComponent<ErrorPanel>();
  MakeMap({PositionsTemplate(kLine)});
  State(StateData(4, {{0, "me"}}, "me", "map_9"));
  State(StateData(4, {{0, "me"}}, "me", "map_9"));
  EXPECT_EQ(tiles->currentMap, nullptr);
  ASSERT_TRUE(ErrorPanel::Instance()->IsShown());
  EXPECT_EQ(ErrorPanel::Instance()->Message(), "بازی به به‌روزرسانی نیاز دارد");
  EXPECT_EQ(logs.Count(engine::log::Level::Error, "Unknown map id \"map_9\""), 1);
  // The manager also keeps the reason, with the offending id in it.
  EXPECT_NE(tiles->MapProblem().find("map_9"), std::string::npos);
}

TEST_F(MapTest, ABrokenMapFileIsLoggedOnceAndShowsTheUpdateBox) {
  engine::CreateNode("ErrorPanel")->AddComponent<ErrorPanel>();
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  };
  // The broken files start from the real map_1.json, so the two multiplier cases differ from a
  // good map in a single value.
  std::ifstream in(MapsDirectory() / "map_1.json");
  std::string good((std::istreambuf_iterator<char>(in)), {});
  std::string nan = good;
  // 11 is the length of the text being replaced, as 13 is below. If the map file no longer holds
  // that exact text, find gives npos and replace throws.
  nan.replace(nan.find("\"attack\": 1"), 11, "\"attack\": NaN");
  std::string huge = good;
  // 1e999 is well-formed JSON but beyond the range of a double, so the parser reports an overflow
  // and not a syntax error.
  huge.replace(huge.find("\"vision\": 1.2"), 13, "\"vision\": 1e999");
  const Case cases[] = {{"empty", "", "not valid JSON"},
                        {"NaN multiplier", nan, "not valid JSON"},
                        {"infinite multiplier", huge, "number overflow"}};
  std::vector<TileManager::MapTemplate> templates;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto file = dir.Path() / fmt::format("bad_{}.json", i);
    std::ofstream(file) << cases[i].text;
    templates.push_back(MapTemplateFromFile(file));
  }
  MakeMap(templates);
  // Templates are matched to ids by position: map_1 builds from bad_0.json, map_2 from bad_1.json
  // and map_3 from bad_2.json.
  const char* ids[] = {"map_1", "map_2", "map_3"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    State(StateData(33, {{0, "me"}}, "me", ids[i]));
    State(StateData(33, {{0, "me"}}, "me", ids[i]));
    EXPECT_EQ(tiles->currentMap, nullptr) << cases[i].name;
    EXPECT_TRUE(ErrorPanel::Instance()->IsShown()) << cases[i].name;
    EXPECT_EQ(logs.Count(engine::log::Level::Error, fmt::format("bad_{}.json", i)), 1) << cases[i].name;
    EXPECT_TRUE(logs.Contains(engine::log::Level::Error, cases[i].logged)) << cases[i].name;
  }
}

TEST_F(MapTest, ACastleIsPlacedOnceFromItsFirstOwnerWhileTheOverlayFollowsTheOwner) {
  SetOpponent("op");
  auto castle = std::make_shared<CastleSO>();
  engine::content::TemplateNode look;
  look.name = "c1";
  castle->Template = std::make_shared<const engine::content::Template>(look);
  // Cached before the first state, because that state picks the castle.
  PlayerVisualCache::Castle() = castle;
  auto positions = kLine;
  TileManager::MapTemplate plain = PositionsTemplate(positions);
  // Wraps the plain template and turns its first tile into a castle tile before the manager sees
  // the map.
  MakeMap({[plain](engine::Node* parent) {
    engine::Node* map = plain(parent);
    // Tile 0 is a castle tile: its first child is the castle point with a placeholder.
    engine::Node* holder = map->GetChild(0)->GetChild(0)->GetChild(0);
    holder->GetComponent<Tile>()->isCastleTile = true;
    engine::Node* point = holder->AddChild("CastlePoint");
    // Index 0 puts the point ahead of the tile's other children.
    point->SetParent(holder, 0);
    point->AddChild("Placeholder");
    return map;
  }});
  State(StateData(4, {{0, "me"}}, "me"));
  Tile* tile = tiles->tiles[0];
  engine::Node* point = tile->GetNode()->GetChild(0);
  // Still one child: the castle has taken the placeholder's place and does not stand beside it.
  ASSERT_EQ(point->ChildCount(), 1u);
  engine::Node* placed = point->GetChild(0);
  EXPECT_EQ(placed->Name(), "c1");
  EXPECT_TRUE(tile->castleImageLoaded);
  State(StateData(4, {{0, "op"}}, "op"));
  EXPECT_EQ(tile->CurrentState(), "Enemy");
  // The same node is expected, not merely an equal castle, so a rebuild on the change of owner
  // would fail here.
  EXPECT_EQ(point->GetChild(0), placed) << "the castle is chosen once";
  PlayerVisualCache::Clear();
}

}  // namespace
}  // namespace Tarkamon::scene::testing_map
