#include "server/maps/game_map.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/store/paths.hpp"

namespace tarkamon::server::maps {
namespace {

using Json = nlohmann::ordered_json;

Json TileAt(int q, int r, double sx, double sy, bool castle = false) {
  return Json{{"q", q}, {"r", r}, {"x", (q + r * 0.5) * sx}, {"y", r * sy}, {"castle", castle}};
}

// A row of tiles at spacing `sx`, one tile wide = 1, castles at both ends.
Json Row(int count, double sx) {
  Json tiles = Json::array();
  for (int q = 0; q < count; ++q) tiles.push_back(TileAt(q, 0, sx, 0.58, q == 0 || q == count - 1));
  return Json{{"version", 1},
              {"id", "row"},
              {"grid", {{"spacing_x", sx}, {"spacing_y", 0.58}, {"hex_radius", 0.6}}},
              {"tile_width", 1.0},
              {"tiles", tiles}};
}

GameMap ParseJson(const Json& j) { return GameMap::Parse(j.dump(), "test"); }

TEST(GameMapTest, TheShippedMapsLoadWithTwoCastlesAndReachForEveryTile) {
  auto set = MapSet::LoadDirectory(engine::paths::AssetsDirectory() / "maps");
  EXPECT_EQ(set.Ids(), (std::vector<std::string>{"map_1", "map_2", "map_3"}));
  for (const auto& id : set.Ids()) {
    const GameMap* map = set.Find(id);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Castles().size(), 2u) << id;
    EXPECT_NEAR(map->TileWidth(), std::sqrt(3.0) * 0.6, 1e-4) << id;
    for (std::size_t i = 0; i < map->Size(); ++i) {
      // On the grid of the hex tools: a neighbour in the row is one spacing away, the rows half a spacing apart.
      double x = 0, y = 0;
      HexToWorld(map->Grid(), map->Tiles()[i].Q, map->Tiles()[i].R, x, y);
      EXPECT_NEAR(map->Tiles()[i].X, x, 1e-3) << id << " tile " << i;
      EXPECT_NEAR(map->Tiles()[i].Y, y, 1e-3) << id << " tile " << i;
    }
    // A plain tile reaches its six hex neighbours and no further.
    for (std::size_t i = 0; i < map->Size(); ++i) {
      const auto& t = map->Tiles()[i];
      if (!t.CanAttackFromThisTile || t.AttackRadiusMultiplier != 1.0) continue;
      for (auto n : map->AttackReach(static_cast<std::int32_t>(i))) {
        int dq = map->Tiles()[n].Q - t.Q, dr = map->Tiles()[n].R - t.R;
        int ds = -dq - dr;
        EXPECT_EQ((std::abs(dq) + std::abs(dr) + std::abs(ds)) / 2, 1) << id << ": " << i << " reaches " << n;
      }
    }
  }
  EXPECT_LT(set.LargestSize(), 60u);
}

TEST(GameMapTest, ReachIsAMultipleOfTheTileWidthMeasuredFromTheAttackingTile) {
  // Tile width 1: at spacing 0.95 the next tile is within attack (1.0) and vision (1.2) reach; at 1.05 only within
  // vision; the tile itself is never its own neighbour.
  auto close = ParseJson(Row(3, 0.95));
  EXPECT_EQ(close.Neighbors(0, 1.0), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(close.Neighbors(1, 1.0), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(close.AttackReach(1), (std::vector<std::int32_t>{0, 2}));
  Json apart = Row(3, 1.05);
  for (auto& t : apart["tiles"]) t["attack"] = 1.1;  // so that every tile can still be taken
  auto far = ParseJson(apart);
  EXPECT_TRUE(far.Neighbors(0, 1.0).empty());
  EXPECT_EQ(far.Neighbors(0, 1.2), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(far.Neighbors(0, 1.1), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(close.Neighbors(1, -2).empty()) << "a negative multiplier reaches nothing";
  EXPECT_TRUE(close.Neighbors(7, 1.0).empty());
}

TEST(GameMapTest, ATileThatMayNotAttackLendsNoReach) {
  Json j = Row(4, 0.95);
  j["tiles"][1]["can_attack"] = false;
  j["tiles"][0]["attack"] = 2.5;  // reaches over the mountain
  j["tiles"][3]["attack"] = 3.0;
  auto map = ParseJson(j);
  EXPECT_TRUE(map.AttackReach(1).empty());
  auto ownsOnly = [](std::int32_t owned) { return [owned](std::int32_t t) { return t == owned; }; };
  EXPECT_FALSE(map.Reaches(ownsOnly(1), 2));
  EXPECT_TRUE(map.Reaches(ownsOnly(0), 2));
  EXPECT_FALSE(map.Reaches(ownsOnly(0), 3));
  EXPECT_FALSE(map.Reaches(ownsOnly(0), 99));
}

TEST(GameMapTest, MalformedMapsAreRefusedNamingTheTileAndTheFault) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"off the grid", [](Json& j) { j["tiles"][2]["x"] = 5.0; }, "tile 2: position"},
      {"same cell twice", [](Json& j) { j["tiles"].push_back(TileAt(1, 0, 0.95, 0.58)); },
       "tile 4: hex (1, 0) is used twice"},
      {"three castles", [](Json& j) { j["tiles"][1]["castle"] = true; }, "exactly two castle tiles, this one has 3"},
      {"one castle", [](Json& j) { j["tiles"][0]["castle"] = false; }, "this one has 1"},
      {"unreachable",
       [](Json& j) {
         j["tiles"][1]["can_attack"] = false;
         j["tiles"][2]["can_attack"] = false;
       },
       "cannot be reached from the castle tile"},
      {"on the edge of reach", [](Json& j) { j["tiles"][0]["attack"] = 0.95; }, "on the edge of the reach of tile 0"},
      {"negative gold", [](Json& j) { j["tiles"][3]["gold"] = -1; }, "tile 3: \"gold\" must not be negative"},
      {"x is text", [](Json& j) { j["tiles"][1]["x"] = "1"; }, "tile 1: \"x\" must be a number"},
      {"no y", [](Json& j) { j["tiles"][1].erase("y"); }, "tile 1: \"y\" is missing"},
      {"no tiles", [](Json& j) { j["tiles"] = Json::array(); }, "\"tiles\" must be a non-empty array"},
      {"version 2", [](Json& j) { j["version"] = 2; }, "\"version\" must be 1"},
      {"castle is a number", [](Json& j) { j["tiles"][0]["castle"] = 1; }, "tile 0: \"castle\" must be true or false"},
  };
  for (const auto& c : cases) {
    Json j = Row(4, 0.95);
    c.change(j);
    try {
      ParseJson(j);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const MapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("map test"), std::string::npos) << c.name << ": " << e.what();
    }
  }
  EXPECT_THROW(GameMap::Parse("{not json", "broken"), MapError);
  EXPECT_THROW(GameMap::Load("/nonexistent/map_1.json"), MapError);
}

}  // namespace
}  // namespace tarkamon::server::maps
