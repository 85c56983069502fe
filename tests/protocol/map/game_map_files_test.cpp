// Every map the game ships, read through the one reader the client and the backend share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/store/paths.hpp"
#include "map_layouts.hpp"
#include "protocol/map/game_map.hpp"
#include "support/engine_harness.hpp"

namespace Tarkamon::maps {
namespace {

std::filesystem::path MapsDir() { return engine::paths::AssetsDirectory() / "maps"; }

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparison with
// ToJson() relies on. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GameMapFilesTest, EveryShippedMapHasBothStartsAndEveryTileCanBeTaken) {
  std::set<std::size_t> sizes;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MapsDir())) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const GameMap map = GameMap::Load(entry.path());
    const std::string id = map.Id();
    EXPECT_EQ(id + ".json", entry.path().filename().string());
    ASSERT_EQ(map.StartingTiles().size(), 2u) << id;
    for (auto s : map.StartingTiles()) {
      // The sign is checked before the cast, and both checks are ASSERTs so that a bad index ends
      // the test before Tiles()[s] is read.
      ASSERT_GE(s, 0);
      ASSERT_LT(static_cast<std::size_t>(s), map.Size()) << id;
      EXPECT_TRUE(map.Tiles()[s].IsCastleTile) << id << " starts on a castle";
    }
    EXPECT_NE(map.StartingTiles()[0], map.StartingTiles()[1]) << id;
    // Every tile lies within attack reach of some other tile.
    for (std::size_t t = 0; t < map.Size(); ++t) {
      // AttackReach(s) lists what s can hit, so tile t is looked up in the lists of the possible
      // attackers, stopping after the first s that has it.
      bool reached = false;
      for (std::size_t s = 0; s < map.Size() && !reached; ++s)
        for (auto n : map.AttackReach(static_cast<std::int32_t>(s))) reached |= n == static_cast<std::int32_t>(t);
      EXPECT_TRUE(reached) << id << ": tile " << t;
    }
    bool gold = false, tower = false;
    for (const auto& t : map.Tiles()) {
      gold |= t.Gold > 0;
      // These are exact comparisons: a tile with multipliers 1.0 and 1.2 counts as ordinary, and a
      // change in either one is enough.
      tower |= t.AttackRadiusMultiplier != 1.0 || t.VisionRadiusMultiplier != 1.2;
    }
    EXPECT_TRUE(gold && tower) << id << " has gold and tiles of other reach";
    sizes.insert(map.Size());
  }
  // The count also keeps the loop from passing on a folder without maps. The set drops repeats, so
  // three sizes from three files means no two maps are equally large.
  EXPECT_EQ(files, 3);
  EXPECT_EQ(sizes.size(), 3u) << "three different sizes";
  EXPECT_GE(*sizes.rbegin(), 40u);
}

TEST(GameMapFilesTest, TheFilesAreWhatTheAuthoringProgramWrites) {
  testing_support::EngineHarness h;
  for (const auto& layout : mapmaker::GameLayouts()) {
    const GameMap authored = mapmaker::AuthorMap(layout);
    EXPECT_EQ(ReadAll(MapsDir() / (layout.id + ".json")), authored.ToJson())
        << layout.id << ": run tarkamon-mapmaker assets/maps";
    // And what it writes reads back the same.
    const GameMap again = GameMap::Parse(authored.ToJson(), layout.id);
    EXPECT_EQ(again.ToJson(), authored.ToJson());
  }
}

TEST(GameMapFilesTest, BadFilesAreRefusedWithTheirReason) {
  const std::string good = ReadAll(MapsDir() / "map_1.json");
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Swaps the first occurrence only. If map_1.json no longer holds `from`, spacing included,
  // find() gives npos and replace() throws, so a case cannot quietly run on the unchanged map.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each edited case changes one value, so the message can be tied to it. NaN is no JSON token,
  // while 1e999 is well-formed but beyond a double's range, hence the different messages.
  const Case cases[] = {
      {"empty", "", "not valid JSON"},
      {"NaN multiplier", replaced("\"attack\": 1", "\"attack\": NaN"), "not valid JSON"},
      {"overflowing multiplier", replaced("\"vision\": 1.2", "\"vision\": 1e999"), "number overflow"},
      {"a start off the castles", replaced("\"starts\": [2, 30]", "\"starts\": [2, 3]"), "is not a castle tile"},
      {"one start", replaced("\"starts\": [2, 30]", "\"starts\": [2]"), "must name two tiles"},
      {"the same start twice", replaced("\"starts\": [2, 30]", "\"starts\": [30, 30]"), "cannot start on tile 30"},
      {"a start out of range", replaced("\"starts\": [2, 30]", "\"starts\": [2, 99]"), "starting tile 99"},
  };
  for (const Case& c : cases) {
    try {
      // Reaching the next line means nothing was thrown. An exception that is not a MapError
      // leaves the loop and fails the test, skipping the cases after it.
      GameMap::Parse(c.text, "bad");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const MapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace Tarkamon::maps
