// The player's hands on the map: a tap attacks, the mouse and fingers move the camera within the map, and the
// matchmaker's found match reaches this scene by its name.
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "game/session/match_maker.hpp"
#include "scene_fixture.hpp"
#include "screens/match/map/tile.hpp"
#include "services/flow/scene_names.hpp"
#include "support/recording_feedback.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

class MapInputTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Input::Reset();
    SceneTest::TearDown();
  }
  engine::Vec2 ScreenOf(int tile) const {
    return parts.camera->WorldToScreenPoint(tiles->tiles[tile]->GetNode()->WorldPosition());
  }
  void Tap(engine::Vec2 at) {
    engine::Input::QueueMouseMove(at);
    h.Step();
    engine::Input::QueueMouseButton(0, true, at);
    h.Step();
    engine::Input::QueueMouseButton(0, false, at);
    h.Step();
  }
  // A started match of map_1 on my turn, the flight over and the map handed to the player.
  void Started(const std::string& turn) {
    Connect();
    SetOpponent("op");
    MakeScene();
    Feed("game_started", StateData(33, {{2, "me"}, {30, "op"}}, turn));
    h.RunSeconds(2.5);
    ASSERT_TRUE(parts.cameraController->Enabled());
  }
};

TEST_F(MapInputTest, TappingAnAttackableTileOpensItsQuestionAndOtherTapsDoNothing) {
  Started("me");
  Tap(ScreenOf(2));   // my own castle
  Tap(ScreenOf(12));  // out of reach
  h.RunSeconds(0.2);
  EXPECT_FALSE(Sent("open_question"));
  ASSERT_TRUE(tiles->tiles[7]->isAttackable);
  Tap(ScreenOf(7));
  ASSERT_TRUE(server.WaitFor([&] { return Sent("open_question"); }));
  bool forSeven = false;
  for (const auto& text : server.Received())
    forSeven |= text.find("\"open_question\"") != std::string::npos && text.find("7") != std::string::npos;
  EXPECT_TRUE(forSeven);
  EXPECT_TRUE(logs.Contains("Tile 7 clicked."));
}

TEST_F(MapInputTest, OnTheOpponentsTurnATapAttacksNothing) {
  Started("op");
  Tap(ScreenOf(7));
  h.RunSeconds(0.3);
  EXPECT_FALSE(Sent("open_question"));
  EXPECT_FALSE(logs.Contains("clicked."));
}

TEST_F(MapInputTest, TheWheelZoomsAndADragPansButNeverOffTheMap) {
  Started("me");
  // The match starts on the whole map, as far out as the view goes: the wheel moves in, then back out to it.
  const float before = parts.cameraController->targetZoom;
  engine::Input::QueueMouseMove({540, 960});
  h.Step();
  engine::Input::QueueWheel(100);
  h.Step();
  const float closer = parts.cameraController->targetZoom;
  EXPECT_LT(closer, before) << "scrolling forward moves the view in";
  engine::Input::QueueWheel(-300);
  h.Step();
  EXPECT_GT(parts.cameraController->targetZoom, closer) << "scrolling back moves the view out";
  EXPECT_LE(parts.cameraController->targetZoom, parts.cameraController->maxZoom);
  // A long drag to the top right heads for the map's bottom-left corner and stops there.
  engine::Input::QueueMouseButton(0, true, {540, 960});
  h.Step();
  for (int i = 1; i <= 60; ++i) {
    engine::Input::QueueMouseMove({540.f + i * 40, 960.f + i * 40});
    h.Step();
  }
  engine::Input::QueueMouseButton(0, false, {2940, 3360});
  h.RunSeconds(2);
  const engine::Vec3 at = parts.camera->GetNode()->WorldPosition();
  EXPECT_NEAR(at.x, parts.cameraController->minBounds.x, 0.05);
  EXPECT_NEAR(at.y, parts.cameraController->minBounds.y, 0.05);
}

TEST_F(MapInputTest, AFoundMatchLoadsThisSceneByItsNameAndVibrates) {
  testing_support::RecordingFeedback feedback;
  RegisterGameScene(h.Engine());
  engine::CreateNode("Session")->AddComponent<GameSession>();
  auto* maker = engine::CreateNode("MatchMaker")->AddComponent<MatchMaker>();
  EXPECT_EQ(maker->gameScene, flow::kGameScene);
  h.Step();
  maker->OnMessage(
      R"({"type":"matched_player","data":{"display_name":"حریف","picture_url":"","score":1,"is_reconnect":false,)"
      R"("user_id":"op","appearance":{"flag":"f1","flag_base":"b1","castle":"c1"},"is_bot":false}})");
  ASSERT_TRUE(h.RunUntil([&] { return GameManager::Instance() != nullptr; }, 60));
  EXPECT_EQ(feedback.vibrations, (std::vector<int>{25}));
  EXPECT_NE(GameManager::Instance()->GetTileManager(), nullptr);
}

}  // namespace
}  // namespace Tarkamon::scene::testing_map
