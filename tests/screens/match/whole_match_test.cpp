// A whole match, replayed from a recorded message stream on the virtual clock: what the player sees on the map at
// the key moments, read from the scene's tiles.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/sprite_renderer.hpp"
#include "scene_fixture.hpp"
#include "screens/match/map/tile.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

struct Recorded {
  double at;
  std::string frame;
  std::string type;
};

std::vector<Recorded> LoadStream() {
  std::ifstream in("tests/screens/match/data/whole_match.jsonl");
  std::vector<Recorded> out;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    out.push_back({j["at"].get<double>(), j["frame"].dump(), j["frame"]["type"].get<std::string>()});
  }
  return out;
}

class WholeMatchTest : public SceneTest {
 protected:
  // Plays the stream up to and including the first `count` frames, keeping their times.
  void PlayUntil(std::size_t count) {
    for (; next < count && next < stream.size(); ++next) {
      if (stream[next].at > clock) {
        h.RunSeconds(stream[next].at - clock);
        clock = stream[next].at;
      }
      game->OnSocketMessage(stream[next].frame);
    }
  }
  std::vector<int> Attackable() const {
    std::vector<int> out;
    for (const Tile* t : tiles->tiles)
      if (t->isAttackable) out.push_back(t->ID);
    return out;
  }
  bool FightMarkerOn(int tile) const {
    engine::Node* marker = tiles->fightEffect;
    if (!marker->ActiveSelf()) return false;
    auto a = marker->WorldPosition(), b = tiles->tiles[tile]->GetNode()->WorldPosition();
    return std::abs(a.x - b.x) < 1e-4 && std::abs(a.y - b.y) < 1e-4;
  }

  std::vector<Recorded> stream = LoadStream();
  std::size_t next = 0;
  double clock = 0;
};

TEST_F(WholeMatchTest, TheMapFollowsTheMatchFromStartToEnd) {
  ASSERT_EQ(stream.size(), 16u);
  SetOpponent("op");
  MakeScene();
  h.RunSeconds(0.5);

  PlayUntil(1);  // game_started: my castle, theirs, and my reach on my turn
  ASSERT_EQ(tiles->tiles.size(), 33u);
  EXPECT_EQ(tiles->tiles[2]->CurrentState(), "Player");
  EXPECT_EQ(tiles->tiles[30]->CurrentState(), "Enemy");
  EXPECT_EQ(Attackable(), (std::vector<int>{1, 3, 6, 7}));
  EXPECT_TRUE(tiles->tiles[6]->TopicImage->GetNode()->ActiveSelf()) << "icons within my vision";
  EXPECT_FALSE(tiles->tiles[20]->TopicImage->GetNode()->ActiveSelf()) << "and none beyond it";
  EXPECT_TRUE(tiles->tiles[20]->Fogged());
  EXPECT_EQ(tiles->tiles[20]->GetNode()->GetComponent<engine::SpriteRenderer>()->sprite, tiles->tiles[20]->FoggedTile);
  EXPECT_FALSE(tiles->tiles[6]->Fogged());

  PlayUntil(2);  // I open tile 6: the fight marker stands on it
  EXPECT_TRUE(FightMarkerOn(6));

  PlayUntil(5);  // correct, the state gives me tile 6 and its gold
  EXPECT_EQ(tiles->tiles[6]->CurrentState(), "Player");
  EXPECT_EQ(tiles->tiles[6]->tileStateImage->sprite, tiles->tiles[6]->PlayerTile);
  EXPECT_EQ(Attackable(), (std::vector<int>{1, 3, 5, 7, 10, 11})) << "my reach grew, my own tiles stay out of it";
  ASSERT_NE(tiles->tiles[6]->GoldChest, nullptr);
  h.RunSeconds(1.1);
  clock += 1.1;
  EXPECT_NEAR(tiles->tiles[6]->GoldChest->color.a, 0, 1e-3) << "the chest faded out";

  PlayUntil(9);  // a wrong answer and the turn passes: nothing is mine to attack
  EXPECT_TRUE(Attackable().empty());
  EXPECT_FALSE(tiles->tiles[7]->isAttackable);
  EXPECT_TRUE(tiles->tiles[7]->TopicImage->GetNode()->ActiveSelf()) << "vision stays on their turn";

  PlayUntil(10);  // they open tile 29 next to their castle
  EXPECT_TRUE(FightMarkerOn(29));
  PlayUntil(12);
  EXPECT_EQ(tiles->tiles[29]->CurrentState(), "Enemy");

  PlayUntil(14);  // my turn again
  EXPECT_EQ(Attackable(), (std::vector<int>{1, 3, 5, 7, 10, 11}));
  EXPECT_TRUE(parts.cameraController->Enabled());

  PlayUntil(16);  // reward and the end: the camera pulls back for the end panel
  EXPECT_TRUE(parts.gameManager->isGameend);
  EXPECT_FALSE(parts.cameraController->Enabled());
  h.RunSeconds(3.2);
  EXPECT_NEAR(parts.camera->orthographicSize, 6, 1e-3);
  auto events = GameStateEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<std::string>(events[0].fields.at("reward")), "rare");
  EXPECT_EQ(std::get<std::string>(events[0].fields.at("state")), "won");
}

}  // namespace
}  // namespace Tarkamon::scene::testing_map
