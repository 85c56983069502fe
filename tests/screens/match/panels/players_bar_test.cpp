#include <algorithm>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "panel_fixture.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "screens/match/panels/turn_actions_ui.hpp"

namespace Tarkamon::scene::testing_panels {
namespace {

class PlayersBarTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    StartMatch();
    bar = Panel<Game_ProfilesPanel>();
    ASSERT_TRUE(bar->GetNode()->ActiveInHierarchy());
  }
  void Tick(float game, float round) {
    sounds.clear();
    bar->HandleTimerTick(game, round);
  }
  Game_ProfilesPanel* bar = nullptr;
};

TEST(PlayersBarClock, MinutesAndTwoDigitSecondsInPersianDigits) {
  const std::pair<float, const char*> cases[] = {
      {125.7f, "۲:۰۵"}, {59.99f, "۰:۵۹"}, {0, "۰:۰۰"}, {-3, "۰:۰۰"}, {3600, "۶۰:۰۰"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(Game_ProfilesPanel::FormatClock(seconds), text) << seconds;
}

TEST_F(PlayersBarTest, StateShowsRoundNamesScoresGoldAndWhoseTurn) {
  Receive(StateJson("me", 60, 1234567));
  h.RunSeconds(1.2);
  EXPECT_EQ(bar->roundText->GetText(), "۳");
  EXPECT_EQ(bar->opponentNameText->GetText(), "حریف");
  EXPECT_EQ(bar->playerScoreText->GetText(), "۱,۲۳۴,۵۶۷");
  EXPECT_EQ(bar->opponentPointsText->GetText(), "۷");
  EXPECT_EQ(bar->playerGoldText->GetText(), "۶۰");
  EXPECT_EQ(bar->playerPanel->alpha, 1.f);
  EXPECT_FLOAT_EQ(bar->opponentPanel->alpha, 0.4f);
  EXPECT_EQ(bar->turnText->GetText(), "نوبت شماست");
  Receive(StateJson("bot_1", 60, 1234567));
  EXPECT_FLOAT_EQ(bar->playerPanel->alpha, 0.4f);
  EXPECT_EQ(bar->opponentPanel->alpha, 1.f);
  EXPECT_EQ(bar->turnText->GetText(), "نوبت حریف");
  EXPECT_EQ(bar->roundTimeFillImage->color, bar->oponnentColor);
}

TEST_F(PlayersBarTest, GoldRisingCountsUpWithTheCoinEffectFallingOnlyStoresTheValue) {
  Receive(StateJson("me", 40));
  h.RunSeconds(1.2);
  Receive(StateJson("me", 60));
  EXPECT_EQ(bar->currentgold, 60);
  h.RunSeconds(0.5);
  EXPECT_NE(bar->playerGoldText->GetText(), "۴۰");  // counting
  h.RunSeconds(0.7);
  EXPECT_EQ(bar->playerGoldText->GetText(), "۶۰");
  Receive(StateJson("me", 50));
  EXPECT_EQ(bar->currentgold, 50);
  h.RunSeconds(1.2);
  EXPECT_EQ(bar->playerGoldText->GetText(), "۶۰");
}

TEST_F(PlayersBarTest, MidTurnWarningSoundsOnceBelowFifteenSecondsOfMyTurn) {
  Receive(StateJson("me"));
  Tick(200, 16);
  EXPECT_EQ(Count("play SFX_middle_time"), 0);
  Tick(200, 14.9f);
  EXPECT_EQ(Count("play SFX_middle_time"), 1);
  Tick(200, 14);
  EXPECT_EQ(Count("play SFX_middle_time"), 0);
  // The next turn of the local player may warn again.
  bar->OnTurnChanged("bot_1");
  bar->OnTurnChanged("me");
  Tick(200, 10);
  EXPECT_EQ(Count("play SFX_middle_time"), 1);
}

TEST_F(PlayersBarTest, ClockTickSoundsBetweenFourAndSixSecondsAndAgainAfterTheTimeRose) {
  Receive(StateJson("me"));
  Tick(200, 10);
  Tick(200, 5);
  EXPECT_EQ(Count("play SFX_clocktick"), 1);
  Tick(200, 4.5f);
  EXPECT_EQ(Count("play SFX_clocktick"), 0);
  Tick(200, 6);
  Tick(200, 5.5f);
  EXPECT_EQ(Count("play SFX_clocktick"), 1);
}

TEST_F(PlayersBarTest, NoWarningSoundsDuringTheOpponentsTurn) {
  Receive(StateJson("bot_1"));
  for (float t : {16.f, 14.f, 5.f, 4.5f}) {
    Tick(200, t);
    EXPECT_TRUE(sounds.empty()) << t;
  }
}

TEST_F(PlayersBarTest, TurnFillFollowsTheTurnAndStaysWithinFullAndEmpty) {
  Receive(StateJson("me"));
  const std::pair<float, float> cases[] = {{10, 0.5f}, {25, 1}, {-1, 0}, {20, 1}};
  for (const auto& [left, fill] : cases) {
    bar->HandleTimerTick(100, left);
    EXPECT_FLOAT_EQ(bar->roundTimeFillImage->fillAmount, fill) << left;
  }
  bar->HandleTimerTick(125.7f, 3);
  EXPECT_EQ(bar->remainingTimeText->GetText(), "۲:۰۵");
}

// While the opponent plays, the turn bar shrinks a pixel at a time and the clock ticks each second: the frames in
// between draw nothing, and a frame that does draw only draws the rectangle of what changed.
TEST_F(PlayersBarTest, WaitingForTheOpponentDrawsOnlyTheTurnBarsStepsAndTheClock) {
  Receive(StateJson("bot_1"));
  h.RunSeconds(3);  // the state's arrival settles (the turn banner comes and goes)
  const float before = bar->roundTimeFillImage->fillAmount;
  int frames = 0, drawn = 0, whole = 0, largest = 0;
  for (; frames < 180; ++frames) {
    h.Step(1.0 / 90);
    const engine::RenderStats& stats = context->LastFrameStats();
    if (!stats.presented) continue;
    ++drawn;
    whole += !stats.partial;
    largest = std::max(largest, stats.damagedPixels);
  }
  EXPECT_LT(bar->roundTimeFillImage->fillAmount, before) << "the bar runs";
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, frames / 2) << "a frame whose bar is at the same pixel draws nothing";
  EXPECT_EQ(whole, 0) << "no frame is drawn whole";
  EXPECT_LT(largest, 540 * 960 / 20) << "each drawn frame draws a small rectangle";
}

// The turn passing to the opponent: both players' panels, at the top and the bottom, scale for half a second. Each
// of those frames draws the two panels' bands, not the whole screen.
TEST_F(PlayersBarTest, TheTurnPassingDrawsThePanelsBandsNotTheWholeScreen) {
  Receive(StateJson("me"));
  h.RunSeconds(3);
  Receive(Message("turn_changed", R"({"current_turn":"bot_1"})"));
  int drawn = 0, whole = 0, largest = 0;
  for (int frame = 0; frame < 45; ++frame) {
    h.Step(1.0 / 90);
    const engine::RenderStats& stats = context->LastFrameStats();
    if (!stats.presented) continue;
    ++drawn;
    whole += !stats.partial;
    largest = std::max(largest, stats.damagedPixels);
  }
  EXPECT_GT(drawn, 20) << "the panels move";
  // Drawn whole: the frame the turn changes in and the one the actions row leaves the list in (one drawable less).
  EXPECT_LE(whole, 2);
  EXPECT_LT(largest, 540 * 960 * 4 / 10);
}

TEST_F(PlayersBarTest, TurnChangeStopsTheTickPlaysTheTurnSoundVibratesAndClosesTheQuestion) {
  Receive(StateJson("me"));
  auto* question = Panel<Game_QuestionPanel>();
  controller->OpenView<Game_QuestionPanel>();
  question->LoadQuestion(parts.tileManager->tiles.at(1));
  h.RunSeconds(0.5);
  sounds.clear();
  Receive(Message("turn_changed", R"({"current_turn":"bot_1"})"));
  // The closing question takes the map's fight marker, and its sound, with it.
  EXPECT_EQ(sounds, (std::vector<std::string>{"stop SFX_clocktick", "play SFX_Nexturn", "stop SFX_war"}));
  EXPECT_EQ(vibrations, std::vector<int>{120});
  EXPECT_EQ(bar->userTurn, "bot_1");
  EXPECT_TRUE(question->IsClosing());
  h.RunSeconds(3.1);
  EXPECT_FALSE(question->IsOpen());
  EXPECT_FALSE(bar->turnActionsUI->GetNode()->ActiveSelf());  // hidden row ends inactive
}

TEST_F(PlayersBarTest, ATurnChangeAfterTheStateOfThatTurnKeepsTheTilesInReachMarked) {
  const auto attackable = [this] {
    std::vector<int> out;
    for (const scene::Tile* t : parts.tileManager->tiles)
      if (t->isAttackable) out.push_back(t->ID);
    return out;
  };
  Receive(StateJson("bot_1"));
  EXPECT_TRUE(attackable().empty());
  // The backend's order: the new turn's state, then "turn_changed".
  Receive(StateJson("me"));
  ASSERT_EQ(attackable(), (std::vector<int>{1, 3, 6, 7}));
  Receive(Message("turn_changed", R"({"current_turn":"me"})"));
  EXPECT_EQ(attackable(), (std::vector<int>{1, 3, 6, 7}));
  // A turn change ahead of its state leaves the markers off until that state comes.
  Receive(Message("turn_changed", R"({"current_turn":"bot_1"})"));
  EXPECT_TRUE(attackable().empty());
}

TEST_F(PlayersBarTest, ActionIconsShowTheActionsLeft) {
  TurnActionsUI* row = bar->turnActionsUI;
  // Five icons for the case of the rules: three left of five.
  while (row->actionIcons.size() < 5) row->actionIcons.push_back(row->actionIcons.front());
  std::vector<engine::Image*> icons;
  for (int i = 0; i < 5; ++i) {
    auto* image = engine::ui::CreateImage(row->GetNode(), "Icon", {1, 1, 1, 1});
    icons.push_back(image);
  }
  row->actionIcons = icons;
  row->UpdateInstant(3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(icons[static_cast<size_t>(i)]->color.a, i < 3 ? 1.f : 0.3f) << i;
    EXPECT_EQ(icons[static_cast<size_t>(i)]->sprite, i < 3 ? row->activeSprite : row->inactiveSprite) << i;
  }
  Receive(StateJson("me", 50, 0, 20, 1));
  EXPECT_EQ(row->currentActions, 1);
  EXPECT_EQ(icons[1]->sprite, row->inactiveSprite);
}

}  // namespace
}  // namespace Tarkamon::scene::testing_panels
