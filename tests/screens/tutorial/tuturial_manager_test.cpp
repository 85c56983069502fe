/*
 * Plays small scripted walkthroughs in a headless engine and checks what the player would see and
 * hear and what is stored at the end. A test makes its steps with Step and hands them to Build,
 * which creates the scene and runs one frame; after that it moves simulated time or sends presses
 * through the fixture. Results are read from the manager's nodes, the captured log, sounds and
 * analytics, and the settings. Timing matters: a press takes two frames and locks out further
 * presses for a moment, and a step's lines show only after its delay.
 */
#include "screens/tutorial/tuturial_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/tutorial/mascot_art.hpp"
#include "screens/tutorial/mock_match.hpp"
#include "screens/tutorial/walkthrough_scene.hpp"
#include "tutorial_fixture.hpp"
#include "ui/theme/theme.hpp"

namespace {

using Tarkamon::TuturialManager;
using Tarkamon::tutorial::LineData;
using Tarkamon::tutorial::StepData;
using Tarkamon::tutorial::WalkthroughData;

constexpr engine::Vec2 kBubble{540, 244};  // the middle of Mirzolan's bubble on the screen

// Gives each line the mood "happy" and leaves the step's other members at their defaults, so it
// has no tap target and is not an opponent's; a test sets those on the returned value.
StepData Step(std::string name, std::vector<std::string> lines, float delay = 0) {
  StepData s;
  s.name = std::move(name);
  s.delay = delay;
  for (auto& l : lines) s.lines.push_back(LineData{"happy", std::move(l), "", {}, {}});
  return s;
}

class TuturialManagerTest : public tutorial_testing::TutorialFixture {
 protected:
  TuturialManager* manager = nullptr;

  // Replaces manager without removing an earlier walkthrough, so a test that builds twice must
  // destroy the first one's node in between.
  void Build(std::vector<StepData> steps) {
    WalkthroughData data;
    data.steps = std::move(steps);
    manager = Tarkamon::tutorial::BuildWalkthrough(data);
    harness.Step();  // Start runs
  }
  std::string Line() const { return manager->mirzolanMassage->GetText(); }
  bool BubbleShown() const { return manager->avatar->ActiveInHierarchy(); }
};

TEST_F(TuturialManagerTest, GameClockReadsMinutesAndTwoDigitSecondsInPersianDigits) {
  Build({Step("a", {"x"})});
  // Seconds are cut, not rounded, and padded to two digits, while minutes are not padded: 125 is 2
  // × 60 + 5 and reads 2:05, 59.9 reads 0:59 and 600 reads 10:00. Below zero the clock stays at
  // 0:00. U+06F0 to U+06F9 are the Persian digits 0 to 9.
  const std::pair<float, const char*> cases[] = {{125, "\u06F2:\u06F0\u06F5"},   {60, "\u06F1:\u06F0\u06F0"},
                                                 {59.9f, "\u06F0:\u06F5\u06F9"}, {600, "\u06F1\u06F0:\u06F0\u06F0"},
                                                 {0, "\u06F0:\u06F0\u06F0"},     {-3, "\u06F0:\u06F0\u06F0"}};
  for (auto [seconds, text] : cases) {
    manager->gameTime = seconds;
    manager->SetTimer();
    EXPECT_EQ(manager->remainingTimeText->GetText(), text) << seconds;
  }
}

TEST_F(TuturialManagerTest, ClocksRunWhileAStepAppearsAndStopOnceItsLinesShow) {
  Build({Step("a", {"x"}, 2)});
  const float before = manager->gameTime;
  harness.RunSeconds(1);
  EXPECT_TRUE(manager->TimeActive());
  EXPECT_NEAR(manager->gameTime, before - 1, 0.05f);
  // The turn starts with 30 s, so after one second the bar stands at 29/30, about 0.967.
  EXPECT_NEAR(manager->roundTimeFillImage->fillAmount, (30 - 1.0f) / 30, 0.01f);
  // 1 + 1.1 s passes the 2 s delay; the line shows and the clock must then hold exactly still for
  // another second.
  harness.RunSeconds(1.1);
  EXPECT_FALSE(manager->TimeActive());
  const float stopped = manager->gameTime;
  harness.RunSeconds(1);
  EXPECT_EQ(manager->gameTime, stopped);
  EXPECT_EQ(Line(), "x");
}

TEST_F(TuturialManagerTest, TurnTimerRestartsWhenItRunsOut) {
  // The 5 s delay outlasts the 2.1 s run, so the step is still appearing and the turn clock is not
  // stopped.
  Build({Step("a", {"x"}, 5)});
  manager->maxTimePerTurn = 2;
  harness.RunSeconds(2.1);
  EXPECT_GT(manager->CurrentTimePerTurn(), 1.5f) << "it restarted at the turn's length";
}

TEST_F(TuturialManagerTest, APressWithinTheLockIsIgnoredWhileTheBarFills) {
  Build({Step("a", {"one", "two", "three"})});
  harness.Step();
  ASSERT_EQ(Line(), "one");
  Press(kBubble);
  EXPECT_EQ(Line(), "two");
  EXPECT_FALSE(manager->CanTouch());
  EXPECT_EQ(SoundCount("SFX_Click_2"), 1);
  harness.RunSeconds(0.2);
  const float fill = manager->avatarTimeFillImage->fillAmount;
  EXPECT_GT(fill, 0.2f);
  EXPECT_LT(fill, 0.8f);
  // A press inside the lock must change nothing: the same line, no second click sound, and no
  // restart of the bar, which would show as a lower fill than the one just read.
  Press(kBubble);
  EXPECT_EQ(Line(), "two") << "pressed inside the lock";
  EXPECT_EQ(SoundCount("SFX_Click_2"), 1);
  EXPECT_GT(manager->avatarTimeFillImage->fillAmount, fill) << "the bar goes on filling";
  // With the 0.2 s above and the two frames of the ignored press, a little over 0.5 s has now
  // passed since the accepted press, and the lock has ended.
  harness.RunSeconds(0.3);
  EXPECT_TRUE(manager->CanTouch());
  EXPECT_FLOAT_EQ(manager->avatarTimeFillImage->fillAmount, 1);
  Press(kBubble);
  EXPECT_EQ(Line(), "three");
}

TEST_F(TuturialManagerTest, PressesDuringAnEarlyOpponentStepDoNothing) {
  // Up to step index 19 an opponent step takes no presses; later ones do (they are counted and sound).
  for (int fillers : {0, 21}) {
    SCOPED_TRACE(fillers);
    sounds.clear();
    std::vector<StepData> steps;
    // With no lines and no delay a filler ends by itself, so 21 of them put the opponent step at
    // index 21, past the limit of 19, without a press.
    for (int i = 0; i < fillers; ++i) steps.push_back(Step("filler", {}));
    StepData opponent = Step("opponent", {}, 3);
    opponent.opponent = true;
    steps.push_back(opponent);
    steps.push_back(Step("after", {"done"}));
    Build(steps);
    harness.RunFrames(fillers + 5);
    ASSERT_EQ(manager->currentTuturialPart, fillers);
    Press(kBubble);
    if (fillers == 0) {
      EXPECT_TRUE(manager->CanTouch());
      EXPECT_EQ(SoundCount("SFX_Click_2"), 0);
    } else {
      EXPECT_FALSE(manager->CanTouch());
      EXPECT_EQ(SoundCount("SFX_Click_2"), 1);
    }
    EXPECT_EQ(manager->currentTuturialPart, fillers) << "an opponent step goes on by its delay only";
    harness.RunSeconds(3.2);
    EXPECT_EQ(Line(), "done");
    // Both rounds run in one engine: without this the first walkthrough would still be in the
    // scene when the second is built.
    engine::Destroy(manager->GetNode());
    harness.Step();
  }
}

TEST_F(TuturialManagerTest, AStepWithoutLinesEndsWhenItsDelayHasPassed) {
  StepData silent = Step("silent", {}, 1);
  silent.useTouch = true;
  silent.target = Tarkamon::tutorial::TileCentre(3, 5);
  silent.endShow = {"QuestionPanel"};
  WalkthroughData data;
  data.steps = {silent, Step("next", {"n"})};
  manager = Tarkamon::tutorial::BuildWalkthrough(data);
  harness.Step();
  engine::Node* panel = manager->GetNode()->Find("QuestionPanel");
  ASSERT_NE(panel, nullptr);
  harness.RunSeconds(0.8);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_TRUE(manager->IsAvatar());
  EXPECT_EQ(manager->ActiveTarget(), nullptr);
  harness.RunSeconds(0.4);
  EXPECT_TRUE(panel->ActiveSelf()) << "its end actions ran";
  EXPECT_FALSE(BubbleShown());
  EXPECT_FALSE(manager->IsAvatar());
  ASSERT_NE(manager->ActiveTarget(), nullptr);
  // The index moves on when the step's delay is over, not when its target is tapped, so it is
  // already 1 while the target still waits.
  EXPECT_EQ(manager->currentTuturialPart, 1);
}

TEST_F(TuturialManagerTest, AStepWithoutATapTargetChainsToTheNextAfterItsLastLine) {
  Build({Step("first", {"a"}), Step("second", {"b"}, 0.5f)});
  harness.Step();
  Press(kBubble);
  EXPECT_EQ(manager->currentTuturialPart, 1);
  EXPECT_EQ(manager->ActiveTarget(), nullptr);
  // Event names count steps from 1, so index 1 reports as Step_2. That event is there before the
  // second step's 0.5 s delay has passed, so it does not wait for the step's end.
  const auto events = DesignEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "Tutorial:Intro:Step_1"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "Tutorial:Intro:Step_2"), events.end());
  harness.RunSeconds(0.6);
  EXPECT_EQ(Line(), "b");
}

TEST_F(TuturialManagerTest, ATapTargetWaitsForItsTapAndStartsTheNextStep) {
  StepData map = Step("map", {"tap the tile"});
  map.useTouch = true;
  map.target = Tarkamon::tutorial::TileCentre(3, 5);
  StepData ui = Step("ui", {"tap the hint"});
  ui.useTouch = true;
  ui.uiTouch = true;
  ui.target = {220, -420};
  ui.targetSize = {420, 132};
  Build({map, ui, Step("end", {"bye"})});
  harness.Step();
  Press(kBubble);
  engine::Node* target = manager->ActiveTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Name(), "MapTarget");
  EXPECT_FLOAT_EQ(target->transform.localPosition.x, map.target.x);
  EXPECT_FLOAT_EQ(target->transform.localPosition.y, map.target.y);
  harness.RunSeconds(0.6);
  Press(kBubble);  // a press beside the target does not move on
  EXPECT_EQ(manager->ActiveTarget(), target);
  harness.RunSeconds(0.6);
  // The tap aims at touchRect because CentreOf needs a RectTransform and gives screen units, while
  // the MapTarget position checked above is in the map's own units. Taking the tap hides the
  // target and starts the next step.
  Tap(manager->touchRect->GetNode());
  EXPECT_FALSE(target->ActiveInHierarchy()) << "its tap was taken";
  harness.Step();
  EXPECT_EQ(Line(), "tap the hint");
  // The line that names its target shows the target with it, and the first tap on it ends the line and acts.
  engine::Node* uiTarget = manager->ActiveTarget();
  ASSERT_NE(uiTarget, nullptr);
  EXPECT_EQ(uiTarget->Name(), "uiTouchRect");
  EXPECT_TRUE(manager->IsAvatar()) << "while the line is still on screen";
  const engine::Vec2 centre = CentreOf(uiTarget);
  // A UI target is given from the middle of the 1080 × 1920 screen with y up: {220, -420} lies at
  // 540 + 220 = 760 and 960 - 420 = 540.
  EXPECT_NEAR(centre.x, 540 + 220, 1);
  EXPECT_NEAR(centre.y, 960 - 420, 1);
  harness.RunSeconds(0.6);
  Tap(uiTarget);
  harness.Step();
  EXPECT_EQ(Line(), "bye");
}

TEST_F(TuturialManagerTest, TurnsCountMarkersFollowAndTheBarTakesTheSidesColour) {
  StepData opponent = Step("opp", {}, 1);
  opponent.opponent = true;
  opponent.addTurn = true;
  opponent.turnNumber = 0;
  StepData mine = Step("mine", {"x"});
  mine.addTurn = true;
  mine.turnNumber = 1;
  StepData none = Step("none", {"y"});
  none.turnNumber = 2;
  Build({opponent, mine, none});
  // Still inside the opponent step's 1 s delay, yet long enough for the bar to have taken the
  // opponent's colour. The round number starts at 1 and a step with addTurn adds one, so it reads
  // 2 here and 3 in the next step.
  harness.RunSeconds(0.6);
  EXPECT_EQ(manager->roundNumberText->GetText(), "۲");  // in Persian digits, as every number the player reads
  engine::Node* markers = manager->roundActivePoint;
  // turnNumber decides how many markers stay lit: 0 leaves both, 1 only the first, 2 neither.
  EXPECT_TRUE(markers->GetChild(0)->ActiveSelf());
  EXPECT_TRUE(markers->GetChild(1)->ActiveSelf());
  const engine::Color tint = manager->topImage->color;
  EXPECT_NEAR(tint.r, Tarkamon::theme::OpponentSide.r, 0.01f);
  EXPECT_NEAR(tint.b, Tarkamon::theme::OpponentSide.b, 0.01f);
  harness.RunSeconds(0.6);
  EXPECT_EQ(manager->roundNumberText->GetText(), "۳");
  EXPECT_TRUE(markers->GetChild(0)->ActiveSelf());
  EXPECT_FALSE(markers->GetChild(1)->ActiveSelf());
  harness.RunSeconds(0.6);
  EXPECT_NEAR(manager->topImage->color.b, Tarkamon::theme::PlayerSide.b, 0.01f);
  Press(kBubble);
  harness.Step();
  EXPECT_FALSE(markers->GetChild(0)->ActiveSelf());
  EXPECT_FALSE(markers->GetChild(1)->ActiveSelf());
}

TEST_F(TuturialManagerTest, AfterTheLastStepTheFlagIsStoredAndLoadingOpensEvenWhenRegistrationFails) {
  Build({Step("only", {"bye"})});
  harness.Step();
  Press(kBubble);
  EXPECT_TRUE(manager->Ended());
  EXPECT_EQ(engine::settings::Current().GetInt("Tuturial"), 1);
  EXPECT_TRUE(manager->finishingNotice->ActiveSelf());
  EXPECT_FALSE(manager->GetNode()->Find("skipButton")->ActiveSelf());
  ASSERT_TRUE(harness.RunUntil([&] { return InLoading(); }, 3000, 1.0 / 60, 2));
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "[Tutorial] Guest registration failed"));
  // A failed registration must leave no token behind, neither in the client nor in the settings.
  EXPECT_TRUE(Tarkamon::TarkamonClient::Token().empty());
  EXPECT_FALSE(engine::settings::Current().HasKey(Tarkamon::TarkamonClient::kTokenKey));
}

TEST_F(TuturialManagerTest, SkipAsksOnceThenEndsLikeTheLastStep) {
  Build({Step("a", {"one", "two"}), Step("b", {"three"})});
  harness.Step();
  engine::Node* skip = manager->GetNode()->Find("skipButton");
  engine::Node* confirm = manager->GetNode()->Find("skipConfirm");
  ASSERT_NE(skip, nullptr);
  ASSERT_NE(confirm, nullptr);
  Tap(skip);
  harness.RunSeconds(0.4);
  EXPECT_TRUE(confirm->ActiveSelf());
  EXPECT_EQ(Line(), "one") << "the press on skip is not a press of the walkthrough";
  Press(kBubble);  // on the pop-up's scrim
  EXPECT_EQ(Line(), "one");
  engine::Node* no = FindDeep(confirm, "skipCancelButton");
  ASSERT_NE(no, nullptr);
  Tap(no);
  harness.RunSeconds(0.4);
  EXPECT_FALSE(confirm->ActiveSelf());
  EXPECT_FALSE(manager->Ended());
  harness.RunSeconds(0.6);
  Press(kBubble);
  EXPECT_EQ(Line(), "two");
  // Comes right after an accepted press, so it also shows that the skip button works during the
  // lock.
  Tap(skip);
  harness.RunSeconds(0.4);
  ASSERT_TRUE(confirm->ActiveSelf());
  engine::Node* yes = FindDeep(confirm, "skipConfirmButton");
  ASSERT_NE(yes, nullptr);
  Tap(yes);
  EXPECT_TRUE(manager->Ended());
  EXPECT_EQ(engine::settings::Current().GetInt("Tuturial"), 1);
  ASSERT_TRUE(harness.RunUntil([&] { return InLoading(); }, 3000, 1.0 / 60, 2));
}

TEST_F(TuturialManagerTest, AWalkthroughWithoutStepsEndsAtOnce) {
  Build({});
  EXPECT_TRUE(manager->Ended());
  EXPECT_EQ(engine::settings::Current().GetInt("Tuturial"), 1);
  ASSERT_TRUE(harness.RunUntil([&] { return InLoading(); }, 3000, 1.0 / 60, 2));
}

}  // namespace

namespace {

TEST_F(TuturialManagerTest, AFaultyStepsFileIsReportedByStepAndStillPlaysToItsEnd) {
  const char* file = R"({"steps": [
    {"name": "no_lines_member", "delay": 0},
    {"name": "odd_mood", "delay": 0, "lines": [{"mood": "grumpy", "text": "hello"}], "show": ["NoSuchThing"]},
    {"name": "empty", "delay": 0.2, "lines": []},
    {"name": "far", "delay": 0, "lines": [{"text": "tap"}], "useTouch": true, "uiTouch": true, "target": [9000, 9000]},
    {"name": "last", "delay": 0, "lines": [{"text": "bye"}]}
  ]})";
  // Some faults are found while parsing; others, such as a "show" name that matches no object,
  // need the built scene. Both kinds are expected in the log, with steps numbered from 1.
  manager = Tarkamon::tutorial::BuildWalkthrough(Tarkamon::tutorial::ParseWalkthrough(file));
  harness.Step();
  using engine::log::Level;
  EXPECT_TRUE(log.Contains(Level::Error, "step 1 'no_lines_member': missing member 'lines'"));
  EXPECT_TRUE(log.Contains(Level::Error, "step 2 'odd_mood': line 1 has the unknown mood 'grumpy'"));
  EXPECT_TRUE(log.Contains(Level::Error, "step 2 'odd_mood': there is no object 'NoSuchThing'"));
  EXPECT_TRUE(log.Contains(Level::Error, "step 3 'empty': the line list is empty"));
  EXPECT_TRUE(log.Contains(Level::Error, "step 4 'far': tap target"));
  // The step without 'lines' is left out, so four of the five remain and entry 0 is 'odd_mood'.
  // Its unknown mood falls back to the "happy" picture.
  ASSERT_EQ(manager->mirzolans.size(), 4u);
  EXPECT_EQ(manager->mirzolans[0].mirzolanPart[0].sprite, Tarkamon::tutorial::MascotSprite("happy"));
  EXPECT_FALSE(manager->mirzolans[0].mirzolanPart[0].sprite->Missing());

  // Played as a player would: every line pressed, the target (moved onto the screen) tapped.
  for (int guard = 0; guard < 3000 && !manager->Ended(); ++guard) {
    if (engine::Node* target = manager->ActiveTarget(); target && manager->CanTouch()) {
      const engine::Vec2 at = CentreOf(target);
      EXPECT_GE(at.x, 0);
      EXPECT_LE(at.x, 1080);
      EXPECT_GE(at.y, 0);
      EXPECT_LE(at.y, 1920);
      Tap(target);
    } else if (manager->IsAvatar() && BubbleShown() && manager->CanTouch()) {
      Press(kBubble);
    } else {
      harness.Step();
    }
  }
  EXPECT_TRUE(manager->Ended());
  ASSERT_TRUE(harness.RunUntil([&] { return InLoading(); }, 3000, 1.0 / 60, 2));
}

}  // namespace
