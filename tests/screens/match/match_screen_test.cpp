// The match screen as the player meets it: presses over the interface belong to the interface (the camera does not
// move under a panel), floating notices stay clear of what the player reads, and a tap on a tile out of reach is
// felt and heard.
#include <gtest/gtest.h>

#include "app/services/manager_feedback.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "scene_fixture.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/panels/answer_option.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "support/recording_feedback.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

using engine::Vec2;

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

engine::Rect RectOf(const engine::Node* node) { return node->GetComponent<engine::RectTransform>()->WorldRect(); }

class MatchScreenTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Input::Reset();
    SceneTest::TearDown();
  }
  Vec2 ScreenOf(int tile) const {
    return parts.camera->WorldToScreenPoint(tiles->tiles[tile]->GetNode()->WorldPosition());
  }
  void Tap(Vec2 at) {
    engine::Input::QueueMouseMove(at);
    h.Step();
    engine::Input::QueueMouseButton(0, true, at);
    h.Step();
    engine::Input::QueueMouseButton(0, false, at);
    h.Step();
  }
  // A drag of the mouse from one point to another; the camera's target after it, the button released.
  engine::Vec3 DragTarget(Vec2 from, Vec2 to) {
    engine::Input::QueueMouseMove(from);
    h.Step();
    engine::Input::QueueMouseButton(0, true, from);
    h.Step();
    for (int i = 1; i <= 10; ++i) {
      engine::Input::QueueMouseMove(from + (to - from) * (i / 10.f));
      h.Step();
    }
    const engine::Vec3 target = parts.cameraController->targetPosition;
    engine::Input::QueueMouseButton(0, false, to);
    h.Step();
    h.Step();
    return target;
  }
  float WheelTarget(Vec2 at) {
    engine::Input::QueueMouseMove(at);
    h.Step();
    engine::Input::QueueWheel(-200);
    h.Step();
    return parts.cameraController->targetZoom;
  }
  void Started(const std::string& turn) {
    Connect();
    SetOpponent("op");
    MakeScene();
    Feed("game_started", StateData(33, {{2, "me"}, {30, "op"}}, turn));
    h.RunSeconds(2.5);
    ASSERT_TRUE(parts.cameraController->Enabled());
  }
  Game_QuestionPanel* OpenQuestionOnSeven() {
    Tap(ScreenOf(7));
    h.RunSeconds(0.5);
    auto* question = UiController::Instance()->GetPanel<Game_QuestionPanel>();
    EXPECT_TRUE(question && question->IsOpen());
    return question;
  }
};

TEST_F(MatchScreenTest, DragsAndTheWheelOverTheBarTheStickerButtonOrAPanelLeaveTheMapWhereItIs) {
  Started("me");
  const engine::Node* canvas = parts.canvas;
  struct Case {
    const char* what;
    const char* node;
  };
  for (const Case& c : {Case{"the players bar", "MatchInterface/Game_ProfilesPanel/BarBack"},
                        Case{"the sticker button", "MatchInterface/MatchHud/showStickerPanelButton"}}) {
    SCOPED_TRACE(c.what);
    const engine::Node* node = canvas->Find(c.node);
    ASSERT_NE(node, nullptr);
    const Vec2 on = RectOf(node).Center();
    const engine::Vec3 before = parts.cameraController->targetPosition;
    const engine::Vec3 after = DragTarget(on, on + Vec2{300, -500});
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    const float zoom = parts.cameraController->targetZoom;
    EXPECT_EQ(WheelTarget(on), zoom) << "the wheel over it does not zoom";
  }
  // The same drag begun on the map moves it: the marks take nothing from the map itself.
  const engine::Vec3 before = parts.cameraController->targetPosition;
  const engine::Vec3 after = DragTarget({540, 900}, {600, 860});
  EXPECT_NE(after.x, before.x);
  h.RunSeconds(1.5);  // the camera settles before the next tap aims at a tile

  // With a question open, a drag over its card leaves the map alone.
  Game_QuestionPanel* question = OpenQuestionOnSeven();
  ASSERT_NE(question, nullptr);
  const Vec2 card = RectOf(question->questionText->GetNode()).Center();
  const engine::Vec3 held = parts.cameraController->targetPosition;
  const engine::Vec3 moved = DragTarget(card, card + Vec2{-300, 400});
  EXPECT_EQ(moved.x, held.x);
  EXPECT_EQ(moved.y, held.y);
}

TEST_F(MatchScreenTest, ATurnNoticeCoversNeitherTheQuestionNorTheResult) {
  app::ManagerFeedback managers;
  feedback::Installation installed(managers);
  Started("me");
  HoverTextSpawner* texts = HoverTextSpawner::Instance();
  ASSERT_NE(texts, nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return !texts->IsDisplaying(); }, 600));
  Game_QuestionPanel* question = OpenQuestionOnSeven();
  ASSERT_NE(question, nullptr);

  Feed("turn_changed", R"({"current_turn":"op"})");
  ASSERT_NE(texts->Showing(), nullptr);
  std::vector<const engine::Node*> readable{question->questionText->GetNode()};
  for (const AnswerOption* option : question->answerOptions) readable.push_back(option->GetNode());
  if (question->topicText) readable.push_back(question->topicText->GetNode());
  // Through its whole rise and fade.
  for (int sample = 0; sample < 12 && texts->Showing(); ++sample) {
    const engine::Rect notice = RectOf(texts->Showing());
    for (const engine::Node* node : readable)
      EXPECT_FALSE(Overlap(notice, RectOf(node))) << node->Name() << " at sample " << sample;
    h.RunSeconds(0.1);
  }

  // Once the result shows, a notice neither stays on it nor comes over it.
  Feed("turn_changed", R"({"current_turn":"me"})");
  ASSERT_NE(texts->Showing(), nullptr);
  UiController::Instance()->OpenView<Game_EndPanel>(nullptr, true);
  auto* end = UiController::Instance()->GetPanel<Game_EndPanel>();
  end->Play("win", std::nullopt);
  EXPECT_EQ(texts->Showing(), nullptr) << "the notice of the ended match went";
  Feed("turn_changed", R"({"current_turn":"op"})");
  h.Step();
  EXPECT_EQ(texts->Showing(), nullptr);
  EXPECT_FALSE(texts->IsDisplaying());
}

TEST_F(MatchScreenTest, ATapOnATileOutOfReachShakesItAndSoundsButSendsNothing) {
  testing_support::RecordingFeedback feedback;
  Started("me");
  // A free tile out of reach that the camera shows now (it looks at the player's castle).
  int outOfReach = -1;
  for (const Tile* t : tiles->tiles) {
    const Vec2 at = ScreenOf(t->ID);
    if (!t->isAttackable && t->PlayerId.empty() && at.x > 150 && at.x < 930 && at.y > 600 && at.y < 1450) {
      outOfReach = t->ID;
      break;
    }
  }
  ASSERT_GE(outOfReach, 0);
  SCOPED_TRACE("tile " + std::to_string(outOfReach));
  engine::Node* far = tiles->tiles[outOfReach]->GetNode();
  const engine::Vec3 rest = far->transform.localPosition;
  feedback.Clear();
  Tap(ScreenOf(outOfReach));
  EXPECT_EQ(feedback.played, std::vector<std::string>{"SFX_error"});
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    moved |= !(far->transform.localPosition == rest);
    h.Step();
  }
  EXPECT_TRUE(moved) << "the tile shakes";
  h.RunSeconds(0.5);
  EXPECT_EQ(far->transform.localPosition, rest) << "and comes back to its place";
  EXPECT_FALSE(Sent("open_question"));

  // The player's own tile and the opponent's turn stay silent, as before.
  feedback.Clear();
  Tap(ScreenOf(2));
  h.RunSeconds(0.2);
  EXPECT_TRUE(feedback.played.empty());
}

}  // namespace
}  // namespace Tarkamon::scene::testing_map
