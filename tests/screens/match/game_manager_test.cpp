/*
 * Plays scripted matches in the real game scene and checks how the match controller behaves from
 * the intro to the result. A typical test names the opponent, builds the scene, feeds server
 * messages, advances the harness clock and then reads the camera, the tiles, the panels or the
 * recorded events. Tests that check what the client sends call Connect first and look at what the
 * server received. Since results appear only as time passes, the lengths of the runs between
 * messages are part of each scenario.
 */
#include "screens/match/game_manager.hpp"

#include <gtest/gtest.h>

#include "engine/async/async.hpp"
#include "scene_fixture.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

constexpr int kMap1Tiles = 33;  // assets/maps/map_1.json
// Tile number to owner: one tile for each side, on opposite castles of the map. The last argument
// given to StateData names whose turn it is.
const std::map<int, std::string> kStart{{2, "me"}, {30, "op"}};

// EndWithReward is public because the free function RewardReported calls it from outside the
// class.
class GameManagerTest : public SceneTest {
 public:
  // Plays a won match and returns the reward named in its single player_game_state event, or an
  // empty string when there is not exactly one event, so the caller's comparison fails as well.
  std::string EndWithReward(double rewardAfter) {
    SetOpponent("op");
    MakeScene();
    Feed("game_started", StateData(kMap1Tiles, kStart, "me"));
    // Long enough for the opening flight to finish and hand over the camera, so the check after
    // the end shows control being taken back.
    h.RunSeconds(2.5);
    const std::string reward = Frame("winner_reward", R"({"reward_rarity":"rare","score":30,"xp":120})");
    if (rewardAfter < 0) game->OnSocketMessage(reward);
    Feed("game_ended", R"({"winners":["me"],"losers":["op"]})");
    EXPECT_TRUE(parts.gameManager->isGameend);
    EXPECT_FALSE(parts.cameraController->Enabled()) << "the camera is the controller's again";
    if (rewardAfter >= 0) {
      h.RunSeconds(rewardAfter);
      game->OnSocketMessage(reward);
    }
    h.RunSeconds(5);
    EXPECT_NEAR(parts.camera->orthographicSize, 6, 1e-3) << "pulled back";
    auto events = GameStateEvents();
    // ASSERT macros return void and cannot be used in a function that returns a string, so the
    // failure is added by hand and the early return keeps events[0] from being read out of range.
    if (events.size() != 1u) {
      ADD_FAILURE() << events.size() << " player_game_state events";
      return "";
    }
    EXPECT_EQ(std::get<std::string>(events[0].fields.at("state")), "won");
    EXPECT_EQ(std::get<std::string>(events[0].fields.at("user_id")), "me");
    return std::get<std::string>(events[0].fields.at("reward"));
  }
};

std::string RewardReported(GameManagerTest& t, double rewardAfter) { return t.EndWithReward(rewardAfter); }

TEST_F(GameManagerTest, AFreshMatchWaitsBehindTheCloudsThenFliesToTheWholeMapFramedInTheFreeArea) {
  SetOpponent("op");
  MakeScene();
  h.RunSeconds(0.5);
  EXPECT_FALSE(parts.cameraController->Enabled()) << "no camera control during the intro";
  EXPECT_TRUE(parts.gameManager->cloudParent->GetNode()->ActiveSelf());
  Feed("game_started", StateData(kMap1Tiles, kStart, "me"));
  ASSERT_NE(tiles->currentMap, nullptr);
  h.Step();
  ASSERT_TRUE(parts.framing->Framed());
  // The target is read while the flight is just beginning, then compared with where the camera
  // comes to rest.
  const engine::Vec2 centre = parts.framing->Centre();
  const float size = parts.framing->FitSize();
  h.RunSeconds(1);
  EXPECT_FALSE(parts.cameraController->Enabled()) << "still flying";
  // About 2.1 seconds after the start in total: 1 second in the flight was still running, now it
  // must be over.
  h.RunSeconds(1.1);
  const engine::Vec3 at = parts.camera->GetNode()->WorldPosition();
  EXPECT_NEAR(at.x, centre.x, 1e-3);
  EXPECT_NEAR(at.y, centre.y, 1e-3);
  EXPECT_FLOAT_EQ(at.z, -5);
  EXPECT_TRUE(parts.cameraController->Enabled()) << "the flight hands the map to the player";
  h.RunSeconds(2);
  EXPECT_NEAR(parts.camera->orthographicSize, size, 1e-3) << "and the player starts from the whole map";
  // Both castles and the outermost columns lie inside the free area.
  const engine::Rect free = parts.framing->FreeArea();
  // Tests the position of each tile's node, not the edges of its picture.
  for (const Tile* t : tiles->tiles) {
    const engine::Vec2 s = parts.camera->WorldToScreenPoint(t->GetNode()->WorldPosition());
    EXPECT_TRUE(free.Contains(s)) << "tile " << t->ID << " at " << s.x << "," << s.y;
  }
}

TEST_F(GameManagerTest, ARejoinSkipsTheIntroAndSendsReadyAtOnce) {
  Connect();
  SetOpponent("op", false, true);
  MakeScene();
  Feed("game_state", StateData(kMap1Tiles, kStart, "op"));
  h.RunSeconds(0.3);
  // The message crosses a real socket, so its arrival is waited for and not tied to the harness
  // clock.
  ASSERT_TRUE(server.WaitFor([&] { return Sent("ready"); }));
  EXPECT_FALSE(parts.gameManager->cloudParent->GetNode()->ActiveSelf());
  EXPECT_TRUE(parts.cameraController->Enabled());
  EXPECT_NE(tiles->currentMap, nullptr);
}

// No state is fed here, so the request has to come from the client itself.
TEST_F(GameManagerTest, WithoutAStateTheControllerAsksForItBeforeTheIntro) {
  Connect();
  SetOpponent("op");
  MakeScene();
  h.RunSeconds(0.3);
  ASSERT_TRUE(server.WaitFor([&] { return Sent("sync_state"); }));
}

// A won match whose reward arrives `rewardAfter` seconds after "game_ended" (before it when negative): the reward
// the end reports.
std::string RewardReported(GameManagerTest& t, double rewardAfter);

TEST_F(GameManagerTest, AWinWithItsRewardBeforeTheEndIsReported) { EXPECT_EQ(RewardReported(*this, -1), "rare"); }
TEST_F(GameManagerTest, ARewardOneSecondAfterTheEndIsStillShown) { EXPECT_EQ(RewardReported(*this, 1), "rare"); }
// The match ends at about 2.5 seconds, the reward comes at 6.5 and the event is read at 11.5.
// "Unknown" means the wait for a reward had closed before it came, while one second late is still
// in time.
TEST_F(GameManagerTest, ARewardFourSecondsAfterTheEndIsNotShown) { EXPECT_EQ(RewardReported(*this, 4), "Unknown"); }

// Naming both players as winners makes a draw, even with this player in the list.
TEST_F(GameManagerTest, ADrawOrALossEndsTheMatchAndOnlyAWinnerListDecides) {
  SetOpponent("op");
  MakeScene();
  Feed("game_started", StateData(kMap1Tiles, kStart, "op"));
  int ticks = 0;
  game->OnTimerTick.Add([&](float, float) { ++ticks; });
  h.RunSeconds(1);
  EXPECT_GT(ticks, 0);
  Feed("game_ended", R"({"winners":["me","op"],"losers":[]})");
  // The count is taken right after the end, so a single later tick breaks the equality.
  const int atEnd = ticks;
  h.RunSeconds(4);
  EXPECT_EQ(ticks, atEnd) << "no timer ticks once the match has ended, though time is left";
  EXPECT_TRUE(GameStateEvents().empty()) << "a draw reports no player_game_state";
}

TEST_F(GameManagerTest, AQuestionLeftOpenAtTheEndDoesNotHideTheResult) {
  SetOpponent("op");
  MakeScene();
  Feed("game_started", StateData(kMap1Tiles, kStart, "me"));
  auto* controller = UiController::Instance();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->GetPanel<Game_QuestionPanel>(), nullptr);
  controller->OpenView<Game_QuestionPanel>();
  h.RunSeconds(0.5);
  // Without a popup open at this point, the empty list checked after the end would prove nothing.
  ASSERT_FALSE(controller->ActivePopUpViews().empty());
  Feed("game_ended", R"({"winners":["op"],"losers":["me"]})");
  h.RunSeconds(3.5);
  EXPECT_TRUE(controller->ActivePopUpViews().empty()) << "the question waiting for a verdict is closed";
  EXPECT_EQ(controller->ActiveView(), controller->GetPanel<Game_EndPanel>());
}

TEST_F(GameManagerTest, TheTurnChangeAfterTheStateThatHandsOverTheTurnKeepsTheAttackMarkers) {
  SetOpponent("op");
  MakeScene();
  Feed("game_started", StateData(kMap1Tiles, kStart, "op"));
  h.RunSeconds(8);  // the intro, then the players bar
  ASSERT_NE(UiController::Instance()->ActiveView(), nullptr);
  auto attackable = [&] {
    int n = 0;
    for (auto* tile : tiles->tiles) n += tile->isAttackable;
    return n;
  };
  EXPECT_EQ(attackable(), 0) << "the opponent's turn";
  // The backend sends the state first, then the turn change.
  Feed("game_state", StateData(kMap1Tiles, kStart, "me"));
  // Repeats the turn that the state has already set; the markers must survive the repetition.
  Feed("turn_changed", R"({"current_turn":"me"})");
  h.RunSeconds(0.5);
  EXPECT_GT(attackable(), 0) << "my turn shows the tiles within reach";
  // The reverse order, turn change before state, must clear the markers just the same.
  Feed("turn_changed", R"({"current_turn":"op"})");
  Feed("game_state", StateData(kMap1Tiles, kStart, "op"));
  h.RunSeconds(0.5);
  EXPECT_EQ(attackable(), 0);
}

TEST_F(GameManagerTest, AfterTheEndTheMapTakesNoMoreAttacks) {
  SetOpponent("op");
  MakeScene();
  Feed("game_started", StateData(kMap1Tiles, kStart, "me"));
  h.RunSeconds(8);
  // Any tile within reach will do; the loop keeps the last one.
  Tile* target = nullptr;
  for (auto* tile : tiles->tiles)
    if (tile->isAttackable) target = tile;
  ASSERT_NE(target, nullptr) << "my turn shows tiles within reach";
  Feed("game_ended", R"({"winners":["me"],"losers":["op"]})");
  engine::PointerEventData tap;
  // Calls the tile's handler directly, so the result does not depend on what covers the tile on
  // screen.
  target->OnPointerClick(tap);
  h.RunSeconds(0.5);
  EXPECT_TRUE(UiController::Instance()->ActivePopUpViews().empty()) << "no question opens over the result";
}

TEST_F(GameManagerTest, ALossIsReportedAsLostAndNoWinnersOnlyWarns) {
  SetOpponent("op");
  MakeScene();
  Feed("game_started", StateData(kMap1Tiles, kStart, "op"));
  Feed("game_ended", R"({"winners":["op"],"losers":["me"]})");
  h.RunSeconds(3.5);
  auto events = GameStateEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<std::string>(events[0].fields.at("state")), "lost");
  EXPECT_EQ(std::get<std::string>(events[0].fields.at("reward")), "Unknown");
  // An empty model is passed straight to the controller, without a socket message, to reach the
  // branch with no winners.
  parts.gameManager->OnGameEnd(GameEndModel{});
  h.RunSeconds(3.5);
  EXPECT_TRUE(logs.Contains(engine::log::Level::Warning, "No winners found in gameEndModel."));
}

TEST_F(GameManagerTest, RewardPicturesByRarity) {
  SetOpponent("op");
  MakeScene();
  GameManager* gm = parts.gameManager;
  EXPECT_EQ(gm->GetRewardSprite("base"), gm->baseRewardSprite);
  EXPECT_EQ(gm->GetRewardSprite("good"), gm->goodRewardSprite);
  EXPECT_EQ(gm->GetRewardSprite("rare"), gm->rareRewardSprite);
  // Two null pointers would also compare equal above, so the base picture is checked to exist and
  // to have loaded.
  ASSERT_NE(gm->baseRewardSprite, nullptr);
  EXPECT_FALSE(gm->baseRewardSprite->Missing());
  EXPECT_EQ(gm->GetRewardSprite("epic"), nullptr);
  EXPECT_EQ(gm->GetRewardSprite(""), nullptr);
}

}  // namespace
}  // namespace Tarkamon::scene::testing_map
