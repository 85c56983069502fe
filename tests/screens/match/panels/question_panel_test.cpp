/*
 * Drives the match's question panel through taps, keys and server messages, and checks the frames
 * that leave on the socket, the marks on the options, the gold on the players bar and when the
 * panel closes. OpenTile brings a match to an open question; a test then acts on it and hands in
 * the server's reply itself with Receive. To check frames, Mark has to come before the action and
 * SentUntilFence after it, so that an empty list proves nothing was sent. Pop-ins, gold counting
 * and the closing countdown move only while the harness runs frames, so the order and length of
 * the RunSeconds calls matter.
 */
#include "app/services/manager_feedback.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "panel_fixture.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/match_keys.hpp"
#include "screens/match/panels/answer_option.hpp"
#include "screens/match/panels/game_hint_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "services/floating_text/hover_text_spawner.hpp"

namespace Tarkamon::scene::testing_panels {
namespace {

using State = AnswerOption::State;

class QuestionPanelTest : public PanelTest {
 protected:
  // The match on the local player's turn, with tile `tile` opened by a tap, as the map does it.
  void OpenTile(int tile = 1, const std::string& options = R"(["a","b","c","d"])") {
    // The scene has to exist before the state is received, because Receive goes through the `game`
    // pointer that StartMatch sets.
    StartMatch();
    // `options` is a raw JSON array that StateJson puts into each of the four tiles, so the
    // buttons' texts do not depend on which tile is opened. The 2 before it is the number of
    // actions left.
    Receive(StateJson("me", 50, 0, 20, 2, options));
    h.RunFrames(2);
    question = Panel<Game_QuestionPanel>();
    Tile* target = parts.tileManager->tiles.at(static_cast<size_t>(tile));
    controller->OpenView<Game_QuestionPanel>();
    question->LoadQuestion(target);
    h.RunSeconds(1);  // the options pop in
  }
  engine::Node* OptionNode(int i) { return question->answerOptions.at(static_cast<size_t>(i))->GetNode(); }
  AnswerOption* Option(int i) { return question->answerOptions.at(static_cast<size_t>(i)); }

  // Null until OpenTile runs; a test that does not call OpenTile has to fetch the panel itself
  // before using the option helpers.
  Game_QuestionPanel* question = nullptr;
};

TEST_F(QuestionPanelTest, TappedOptionIsSentAndTheVerdictMarksRightAndWrongWithIconsThenClosesAfterThreeSeconds) {
  OpenTile();
  EXPECT_EQ(question->questionText->GetText(), "پرسش 1");
  // StateJson deals questions of difficulty 2, which show 20 points to win and 10 to lose; the
  // difficulty test below sees 30 and 15 for level 3.
  EXPECT_EQ(question->winPointText->GetText(), "+ 20");
  EXPECT_EQ(question->losePointText->GetText(), "10 -");
  EXPECT_EQ(Count("play SFX_UIopen"), 1);
  const size_t mark = Mark();
  TapNode(OptionNode(2));
  // The id sent is the tile's: tile 1 holds question 101, and the frame says 1. The option travels
  // as its text, so button index 2 becomes "c".
  EXPECT_EQ(
      SentUntilFence(mark),
      std::vector<std::string>{R"({"type":"answer_question","data":{"id":1,"selected_option":"c"},"client_id":"me"})"});
  EXPECT_EQ(Option(2)->CurrentState(), State::Selected);
  EXPECT_TRUE(question->optionLoadingPanel->ActiveSelf());
  // All four options lock as soon as one is sent, not when the verdict comes, so a second tap
  // cannot send another answer.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Option(i)->IsInteractable());

  // The verdict names only the right option. The panel has to remember that index 2 was tapped to
  // mark it wrong, while "a" at index 0 turns right.
  Receive(Message("answer_result", R"({"correct":false,"correct_answer":"a"})"));
  EXPECT_EQ(Option(0)->CurrentState(), State::Correct);
  EXPECT_EQ(Option(2)->CurrentState(), State::Wrong);
  // Not colour alone: a tick and a cross.
  EXPECT_TRUE(Option(0)->verdictIcon->GetNode()->ActiveSelf());
  EXPECT_EQ(Option(0)->verdictIcon->sprite, Option(0)->correctIcon);
  EXPECT_EQ(Option(2)->verdictIcon->sprite, Option(2)->wrongIcon);
  EXPECT_FALSE(Option(1)->verdictIcon->GetNode()->ActiveSelf());
  EXPECT_EQ(Count("play SFX_error"), 1);
  EXPECT_EQ(vibrations, std::vector<int>{25});
  EXPECT_TRUE(question->afterAnswerPanel->ActiveSelf());
  EXPECT_FALSE(question->beforeAnswerPanel->ActiveSelf());
  h.RunSeconds(1.5);
  // Half of the three-second countdown has run: 1.5 / 3 = 0.5. The tolerance of 0.05 stands for
  // 0.15 s of frame steps.
  EXPECT_NEAR(question->closePanelLoading->fillAmount, 0.5f, 0.05f);
  EXPECT_TRUE(question->IsOpen());
  // Brings the total to 3.1 s, just past the end of the countdown.
  h.RunSeconds(1.6);
  EXPECT_FALSE(question->IsOpen());
}

TEST_F(QuestionPanelTest, RightAnswerOfTheLocalPlayerPlaysTheCorrectSound) {
  OpenTile();
  TapNode(OptionNode(0));
  Receive(Message("answer_result", R"({"correct":true,"correct_answer":"a"})"));
  EXPECT_EQ(Option(0)->CurrentState(), State::Correct);
  EXPECT_EQ(Count("play SFX_CorrectAnswer"), 1);
  EXPECT_EQ(Count("play SFX_error"), 0);
}

// A right answer late in the turn: the turn passes and the opponent answers within a second, while this panel still
// shows its verdict. The opponent's verdict is the opponent's: the green stays green, no cross, no error sound.
TEST_F(QuestionPanelTest, TheOpponentsVerdictNeverRepaintsTheLocalPlayersAnswer) {
  OpenTile();
  TapNode(OptionNode(0));
  Receive(Message("answer_result", R"({"correct":true,"correct_answer":"a"})"));
  ASSERT_EQ(Option(0)->CurrentState(), State::Correct);
  Receive(StateJson("bot_1"));
  Receive(Message("turn_changed", R"({"current_turn":"bot_1"})"));
  // 0.8 s stays well inside the three-second countdown, so the panel is still open when the
  // opponent's verdicts arrive.
  h.RunSeconds(0.8);
  ASSERT_TRUE(question->IsOpen());
  // Counted after the turn change, since that vibrates by itself; from here on only the two
  // verdicts could add anything.
  const int errorsBefore = Count("play SFX_error");
  const size_t vibrationsBefore = vibrations.size();
  // "other" matches none of the four options, while "b" is the text of option 1. Painting either
  // verdict would turn the local player's option 0 wrong, and the second would also mark option 1
  // as right.
  for (const char* verdict :
       {R"({"correct":false,"correct_answer":"other"})", R"({"correct":false,"correct_answer":"b"})"})
    Receive(Message("answer_result", verdict));
  EXPECT_EQ(Option(0)->CurrentState(), State::Correct);
  EXPECT_EQ(Option(0)->verdictIcon->sprite, Option(0)->correctIcon);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(Option(i)->CurrentState(), State::Default) << i;
  EXPECT_EQ(Count("play SFX_error"), errorsBefore);
  EXPECT_EQ(vibrations.size(), vibrationsBefore);
  // The opponent's verdict is an expected message here, so it is passed over without the warning
  // kept for a verdict that has no question.
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "verdict arrived"), 0);
}

// An answer tapped after the tile was dealt another question names nothing the server holds: it is not sent.
TEST_F(QuestionPanelTest, AnOptionOfAReplacedQuestionIsNotSent) {
  OpenTile();
  // Same tile and same turn, but its options are now "e" to "h". The panel stays open in its
  // closing countdown, still showing the old ones.
  Receive(StateJson("me", 50, 0, 20, 2, R"(["e","f","g","h"])"));
  ASSERT_TRUE(question->IsOpen());
  const size_t mark = Mark();
  // Called directly because the state update has already locked the buttons against taps. Index 0
  // still exists in the new question, so only the text "a" can show that the option is out of
  // date.
  question->OnOptionClicked("a", 0);
  EXPECT_TRUE(SentUntilFence(mark).empty());
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "is not one of tile 1's question now"), 1);
}

TEST_F(QuestionPanelTest, RetreatAfterAnAnswerAndRetreatOnTheOpponentsTurnSendNothing) {
  OpenTile();
  TapNode(OptionNode(1));
  // Taken after the tap, so the answer's own frame lies before the mark and does not count as
  // something the retreat sent.
  size_t mark = Mark();
  question->returnButton->interactable = true;  // even if it could be pressed, the flags refuse it
  question->SkipQuestion();
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());

  Receive(StateJson("bot_1"));
  // Clears the flags left by the answer, so that the opponent's turn is the only reason left to
  // refuse the retreat.
  question->questionResolved = question->answerPending = false;
  mark = Mark();
  question->SkipQuestion();
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());
}

TEST_F(QuestionPanelTest, RetreatSendsASkipAndClosesAfterThreeSeconds) {
  OpenTile();
  const size_t mark = Mark();
  TapNode(question->returnButton->GetNode());
  // A retreat has the same shape as an answer, with the tile's id and an empty selected_option.
  EXPECT_EQ(
      SentUntilFence(mark),
      std::vector<std::string>{R"({"type":"skip_question","data":{"id":1,"selected_option":""},"client_id":"me"})"});
  EXPECT_TRUE(question->questionResolved);
  h.RunSeconds(3.2);
  EXPECT_FALSE(question->IsOpen());
}

TEST_F(QuestionPanelTest, HintIsBoughtOnceAndShownAgainForFree) {
  OpenTile();
  auto* bar = Panel<Game_ProfilesPanel>();
  h.RunSeconds(1.5);  // the bar's gold has counted up to 50
  ASSERT_EQ(bar->playerGoldText->GetText(), "۵۰");
  size_t mark = Mark();
  TapNode(question->hintButton->GetNode());
  EXPECT_EQ(SentUntilFence(mark), std::vector<std::string>{R"({"type":"show_hint","data":{"id":1},"client_id":"me"})"});
  // The hint's data is a bare JSON string, not an object.
  Receive(Message("hint", R"("پاسخ با الف شروع می‌شود")"));
  auto* hint = Panel<Game_HintPanel>();
  EXPECT_TRUE(hint->GetNode()->ActiveInHierarchy());
  EXPECT_EQ(hint->hintText->GetText(), "پاسخ با الف شروع می‌شود");
  h.RunSeconds(1.2);
  // 50 - 10 = 40. No new state arrives in between, so the panel's own charge moves the label; the
  // 1.2 s lets the count finish.
  EXPECT_EQ(bar->playerGoldText->GetText(), "۴۰");

  TapNode(hint->returnButton->GetNode());
  h.RunSeconds(0.5);
  EXPECT_FALSE(hint->GetNode()->ActiveInHierarchy());
  mark = Mark();
  TapNode(question->hintButton->GetNode());
  // The second press sends no frame and no hint message is received after it, so the panel shows
  // the text it kept from the first one.
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());
  EXPECT_TRUE(hint->GetNode()->ActiveInHierarchy());
  h.RunSeconds(1.2);
  EXPECT_EQ(bar->playerGoldText->GetText(), "۴۰");
}

// Showing a hint and paying for it are separate: without a request from this client the text still
// appears, but the gold stays at 50.
TEST_F(QuestionPanelTest, UnrequestedHintIsShownButChargesNothing) {
  OpenTile();
  auto* bar = Panel<Game_ProfilesPanel>();
  h.RunSeconds(1.5);
  Receive(Message("hint", R"("راهنما")"));
  EXPECT_TRUE(Panel<Game_HintPanel>()->GetNode()->ActiveInHierarchy());
  h.RunSeconds(1.2);
  EXPECT_EQ(bar->playerGoldText->GetText(), "۵۰");
}

TEST_F(QuestionPanelTest, RemovalOnMyTurnChargesTwentyAndLocksTheRemovedOptionsAfterTheirBounce) {
  OpenTile();
  auto* bar = Panel<Game_ProfilesPanel>();
  h.RunSeconds(1.5);
  const size_t mark = Mark();
  TapNode(question->removeOptionsButton->GetNode());
  EXPECT_EQ(SentUntilFence(mark),
            std::vector<std::string>{R"({"type":"remove_option","data":{"id":1},"client_id":"me"})"});
  EXPECT_TRUE(question->reduceOptionsPending);
  // The indexes are zero-based places among the options, so [1,3] removes "b" and "d" and leaves
  // "a" and "c".
  Receive(Message("removed_options_result", R"({"removed_indexs":[1,3]})"));
  EXPECT_FALSE(question->reduceOptionsPending);
  EXPECT_FALSE(question->removeOptionsButton->interactable);
  EXPECT_TRUE(Option(1)->IsInteractable());  // still bouncing
  // Looks at the bounce midway, when the option is larger than its normal size; the next 0.3 s
  // lets it settle back to 1 and lock.
  h.RunSeconds(0.1);
  EXPECT_GT(OptionNode(1)->transform.localScale.x, 1.f);
  h.RunSeconds(0.3);
  for (int i : {1, 3}) {
    EXPECT_FALSE(Option(i)->IsInteractable());
    EXPECT_EQ(Option(i)->CurrentState(), State::Wrong);
    EXPECT_NEAR(OptionNode(i)->transform.localScale.x, 1.f, 1e-3);
  }
  EXPECT_TRUE(Option(0)->IsInteractable());
  // One sound for the whole removal, not one for each removed option.
  EXPECT_EQ(Count("play SFX_error"), 1);
  h.RunSeconds(1.2);
  // 50 - 20 = 30, again without a new state from the server.
  EXPECT_EQ(bar->playerGoldText->GetText(), "۳۰");
}

// Even a state that leaves the turn and the question as they were ends the question: no verdict is
// needed for the options to lock and the three seconds to start.
TEST_F(QuestionPanelTest, AStateUpdateWhileOpenStartsTheClosingCountdownAtOnce) {
  OpenTile();
  Receive(StateJson("me"));
  EXPECT_TRUE(question->afterAnswerPanel->ActiveSelf());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Option(i)->IsInteractable());
  EXPECT_TRUE(question->IsClosing());
  h.RunSeconds(3.1);
  EXPECT_FALSE(question->IsOpen());
}

TEST_F(QuestionPanelTest, ReportLocksItsButtonUntilTheNextQuestionAndShowsItsNotice) {
  app::ManagerFeedback managers;  // the notice on the match scene's own floating texts, as the game shows it
  // The fixture has a member that is also called `feedback`, but a name before :: is looked up
  // only among namespaces and types, so this still finds the namespace. `installed` is declared
  // after `managers` and so is destroyed before it.
  feedback::Installation installed(managers);
  OpenTile();
  auto* spawner = HoverTextSpawner::Instance();
  ASSERT_NE(spawner, nullptr);
  const size_t mark = Mark();
  TapNode(question->reportButton->GetNode());
  EXPECT_FALSE(question->reportButton->interactable);
  ASSERT_NE(spawner->Showing(), nullptr);
  auto* notice = spawner->Showing()->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->GetText(), "گزارش فرستاده شد");
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());  // a report is a REST call, not a match action
  // The panel gets half a second to finish closing before it opens again. Loading a question
  // unlocks the button, even when it is the same tile's question as before.
  question->ClosePanel();
  h.RunSeconds(0.5);
  controller->OpenView<Game_QuestionPanel>();
  question->LoadQuestion(parts.tileManager->tiles.at(1));
  EXPECT_TRUE(question->reportButton->interactable);
}

TEST_F(QuestionPanelTest, DifficultyOutsideOneToThreeHidesEveryLevelAndKeepsThePoints) {
  OpenTile();
  question->UpdateDifficultyDisplay(3);
  // Level d lights child d - 1, so difficulty 3 shows child 2.
  EXPECT_TRUE(question->difficultyPanel->GetChild(2)->ActiveSelf());
  EXPECT_FALSE(question->difficultyPanel->GetChild(0)->ActiveSelf());
  EXPECT_EQ(question->winPointText->GetText(), "+ 30");
  // 0 and 4 lie just outside the valid range on either side. Both leave the points of the last
  // valid level, 30 and 15, in place.
  for (int d : {0, 4}) {
    question->UpdateDifficultyDisplay(d);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(question->difficultyPanel->GetChild(i)->ActiveSelf());
    EXPECT_EQ(question->winPointText->GetText(), "+ 30");
    EXPECT_EQ(question->losePointText->GetText(), "15 -");
  }
}

TEST_F(QuestionPanelTest, BadInputIsLoggedOnceAndNothingIsSent) {
  // OpenTile is left out on purpose: the three messages below have to arrive before any question
  // has been loaded.
  StartMatch();
  Receive(StateJson("me"));
  question = Panel<Game_QuestionPanel>();
  size_t mark = Mark();
  // No question was ever open.
  Receive(Message("answer_result", R"({"correct":true,"correct_answer":"a"})"));
  Receive(Message("hint", R"("x")"));
  Receive(Message("removed_options_result", R"({"removed_indexs":[0]})"));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "verdict arrived while no question was ever open"), 1);
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "hint arrived while no question was ever open"), 1);
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "Removed options arrived while no question"), 1);
  EXPECT_FALSE(Panel<Game_HintPanel>()->GetNode()->ActiveInHierarchy());
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());

  // Fewer options than buttons: the spare ones are hidden, the rest work.
  Receive(StateJson("me", 50, 0, 20, 2, R"(["a","b"])"));
  controller->OpenView<Game_QuestionPanel>();
  question->LoadQuestion(parts.tileManager->tiles.at(1));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "has 2 options for 4 buttons"), 1);
  EXPECT_FALSE(OptionNode(2)->ActiveSelf());
  EXPECT_FALSE(OptionNode(3)->ActiveSelf());
  // Lets the two remaining options pop in, as the tap below needs the button at its place on the
  // screen.
  h.RunSeconds(1);
  // A removal index outside the options is skipped.
  Receive(Message("removed_options_result", R"({"removed_indexs":[7]})"));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "index 7 is outside"), 1);
  mark = Mark();
  TapNode(OptionNode(1));
  EXPECT_EQ(
      SentUntilFence(mark),
      std::vector<std::string>{R"({"type":"answer_question","data":{"id":1,"selected_option":"b"},"client_id":"me"})"});
}

TEST_F(QuestionPanelTest, DesktopKeysPressTheSameButtons) {
  OpenTile();
  auto* keys = engine::Engine::Current().FindObjectOfType<MatchKeys>(true);
  ASSERT_NE(keys, nullptr);
  size_t mark = Mark();
  EXPECT_TRUE(keys->HandleCharacter("h"));
  EXPECT_TRUE(keys->HandleCharacter("R"));
  // The Persian digit two picks the second option, index 1, which is "b". The capital R above
  // shows that letter case does not matter for that key.
  EXPECT_TRUE(keys->HandleCharacter("۲"));
  EXPECT_FALSE(keys->HandleCharacter("3"));  // the answer is already on its way
  // The hint and the removal have had no reply yet, and neither holds back the answer. The frames
  // arrive in the order of the keys.
  EXPECT_EQ(SentUntilFence(mark),
            (std::vector<std::string>{
                R"({"type":"show_hint","data":{"id":1},"client_id":"me"})",
                R"({"type":"remove_option","data":{"id":1},"client_id":"me"})",
                R"({"type":"answer_question","data":{"id":1,"selected_option":"b"},"client_id":"me"})"}));
  // Escape with the answer pending does not retreat; it closes the question.
  mark = Mark();
  EXPECT_TRUE(keys->HandleEscape());
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());
  h.RunSeconds(0.5);
  EXPECT_FALSE(question->IsOpen());
}

TEST_F(QuestionPanelTest, EscapeRetreatsFromAnOpenQuestionAndClosesTheHintFirst) {
  OpenTile();
  auto* keys = engine::Engine::Current().FindObjectOfType<MatchKeys>(true);
  Receive(Message("hint", R"("x")"));
  ASSERT_TRUE(Panel<Game_HintPanel>()->GetNode()->ActiveInHierarchy());
  // Taken before both Escapes, so the single skip frame below also proves that the first one,
  // which closes the hint, sent nothing.
  size_t mark = Mark();
  EXPECT_TRUE(keys->HandleEscape());
  h.RunSeconds(0.5);
  EXPECT_FALSE(Panel<Game_HintPanel>()->GetNode()->ActiveInHierarchy());
  EXPECT_TRUE(keys->HandleEscape());
  EXPECT_EQ(
      SentUntilFence(mark),
      std::vector<std::string>{R"({"type":"skip_question","data":{"id":1,"selected_option":""},"client_id":"me"})"});
}

}  // namespace
}  // namespace Tarkamon::scene::testing_panels
