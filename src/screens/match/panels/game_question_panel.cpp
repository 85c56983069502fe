/*
 * Runs one question from opening to closing, with the server deciding every outcome.
 * LoadQuestion() takes the tile's question and fills the buttons, OnOptionClicked() locks them and
 * sends the choice, OnAnswerReceived() paints the verdict, and CloseWithDelay() counts down to
 * ClosePanel(). Two flags hold the order together: answerPending marks a choice that awaits its
 * verdict, and questionResolved marks a question that is answered or skipped and accepts nothing
 * more. The hint and the removal run beside this path and may come before the answer. The
 * dispatcher's events are connected once and stay connected while the panel is closed.
 */
#include "screens/match/panels/game_question_panel.hpp"

#include <algorithm>
#include <string>

#include "content/topics/question_topics.hpp"
#include "engine/async/waits.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "net/rest/api/report_api.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/answer_option.hpp"
#include "screens/match/panels/game_hint_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/panel_services.hpp"
#include "screens/match/panels/panel_visuals.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

using State = AnswerOption::State;

TileManager* Tiles() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->GetTileManager() : nullptr;
}

// Unlike the widgets tested for null elsewhere here, the node must exist, so answerOptions may
// hold no null entries.
void SetScale(engine::Node* node, float s) { node->transform.localScale = {s, s, s}; }

void LowerDisplayedGold(int amount) {
  if (auto* controller = UiController::Instance())
    if (auto* bar = controller->GetPanel<Game_ProfilesPanel>()) bar->UpdateGoldText(amount);
}

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------------------------

void Game_QuestionPanel::Initialize() {
  UiView::Initialize();
  if (hintButton) hintButton->onClick.AddListener([this] { HandleHintClick(); });
  if (removeOptionsButton)
    removeOptionsButton->onClick.AddListener([this] { HandleRemoveOptionsClick(currentTile, panels::LocalUserId()); });
  if (exitButton) exitButton->onClick.AddListener([this] { ClosePanel(); });
  if (returnButton) returnButton->onClick.AddListener([this] { SkipQuestion(); });
  if (reportButton) reportButton->onClick.AddListener([this] { Report(); });
  EnsureSubscribed();
}

// Can be called repeatedly: it does nothing once connected, and without a Game it leaves the flag
// down for a later call. OnDisable() does not release these connections, which is how events still
// reach a hidden panel.
void Game_QuestionPanel::EnsureSubscribed() {
  Game* game = Game::Instance();
  if (subscribed || !game) return;
  answerReceived = game->OnAnswerReceived.Connect(this, &Game_QuestionPanel::OnAnswerReceived);
  optionRemoved = game->OnOptionRemoved.Connect(this, &Game_QuestionPanel::OnRemovedResponse);
  hintShown = game->OnShowHint.Connect(this, &Game_QuestionPanel::OnShowHint);
  subscribed = true;
}

bool Game_QuestionPanel::IsOpen() const { return GetNode()->ActiveInHierarchy(); }

void Game_QuestionPanel::OnEnable() {
  // Undoes what the previous question left behind: CloseRoutine() swaps these two panels and
  // empties the loading ring, and OnOptionRemoved() turns the removal button off.
  if (beforeAnswerPanel) beforeAnswerPanel->SetActive(true);
  if (afterAnswerPanel) afterAnswerPanel->SetActive(false);
  if (removeOptionsButton) removeOptionsButton->interactable = true;
  if (closePanelLoading) closePanelLoading->fillAmount = 1;
  popIn = engine::StartRoutine(this, TestTween());
}

void Game_QuestionPanel::OnDisable() {
  // Both routines end with the view, so a countdown begun for one question can't close the next.
  closeRoutine.Stop();
  popIn.Stop();
}

// --- Opening -----------------------------------------------------------------------------------------------------

void Game_QuestionPanel::LoadQuestion(Tile* tile) {
  if (!tile || !tile->Question) {
    engine::log::Warning("[Game_QuestionPanel] A tile without a question cannot be shown; the panel closes");
    ClosePanel();
    return;
  }
  if (panels::IsMyTurn()) feedback::PlaySound("SFX_UIopen");
  if (optionLoadingPanel) optionLoadingPanel->SetActive(false);
  if (reportButton) reportButton->interactable = true;
  // ClosePanel() leaves this pointer set, so after the first question a null test on it no longer
  // tells whether the panel is open; IsOpen() does.
  currentTile = tile;
  optionsHeldByBot = false;
  // A copy, so the report and the analytics still name the question that was shown if the tile is
  // dealt another one meanwhile.
  currentQuestiont = *tile->Question;
  currentHint.clear();
  // questionResolved is lowered only here. If it stayed up from the last question, every tap on
  // the new one would be ignored.
  answerPending = questionResolved = hintPending = reduceOptionsPending = false;
  if (questionText) questionText->SetText(currentQuestiont.Text);
  if (topicText) theme::SetLabel(topicText, QuestionTopics::DisplayName(currentQuestiont.Topic));
  UpdateDifficultyDisplay(currentQuestiont.DifficultyLevel);
  SetupAnswerButtons(currentQuestiont);
}

void Game_QuestionPanel::UpdateDifficultyDisplay(std::int32_t difficulty) {
  if (difficultyPanel)
    for (size_t i = 0; i < difficultyPanel->ChildCount(); ++i)
      difficultyPanel->GetChild(i)->SetActive(difficulty == static_cast<std::int32_t>(i) + 1);
  const char* win = nullptr;
  const char* lose = nullptr;
  switch (difficulty) {
    case 1:
      win = "+ 10", lose = "5 -";
      break;
    case 2:
      win = "+ 20", lose = "10 -";
      break;
    case 3:
      win = "+ 30", lose = "15 -";
      break;
    default:
      // Any other difficulty leaves the two point texts as they were.
      return;
  }
  // Written as they stand, Latin digits and the loss's sign after its number included.
  if (winPointText) winPointText->SetText(win);
  if (losePointText) losePointText->SetText(lose);
}

void Game_QuestionPanel::SetupAnswerButtons(const Tarkamon::Question& question) {
  // OnAnswerReceived() compares the correct option with this pointer, so a choice from the
  // previous question must not survive.
  selectedOption = nullptr;
  if (question.Options.size() < answerOptions.size())
    engine::log::Warning("[Game_QuestionPanel] Question {} has {} options for {} buttons; the spare buttons are hidden",
                         question.Id, question.Options.size(), answerOptions.size());
  for (size_t k = 0; k < answerOptions.size(); ++k) {
    AnswerOption* option = answerOptions[k];
    // With three options and four buttons, k = 3 is not present: that button is hidden and
    // disabled, and its old listener stays without effect.
    const bool present = k < question.Options.size();
    option->GetNode()->SetActive(present);
    if (!present) {
      option->SetInteractable(false);
      continue;
    }
    // The listener runs long after this loop, so it captures its own copies of the answer and the
    // index.
    const std::string answer = question.Options[k];
    const auto index = static_cast<std::int32_t>(k);
    option->InitializeAnswer(answer, index);
    option->SetInteractable(true);
    if (option->button) {
      // The buttons are reused for every question. Without this, a tap would first run the
      // listener that holds an older question's answer.
      option->button->onClick.RemoveAllListeners();
      option->button->onClick.AddListener([this, answer, index] { OnOptionClicked(answer, index); });
    }
  }
}

// Pops the options in one after another. Option k starts about 0.1 + 0.1 × k seconds after opening
// and takes 0.2 s, so neighbours overlap; with four options the last starts near 0.4 s and is full
// size near 0.6 s.
engine::Task<void> Game_QuestionPanel::TestTween() {
  for (AnswerOption* option : answerOptions) SetScale(option->GetNode(), 0);
  co_await engine::WaitSeconds(0.1);
  for (AnswerOption* option : answerOptions) {
    engine::tween::Scale(option->GetNode(), 1.f, 0.2f).SetEase(engine::tween::Ease::OutBack);
    if (panels::IsMyTurn()) feedback::PlaySound("SFX_Button");
    co_await engine::WaitSeconds(0.1);
  }
}

// --- Answering ---------------------------------------------------------------------------------------------------

void Game_QuestionPanel::OnOptionClicked(const std::string& answer, std::int32_t optionIndex) {
  // One answer per question: a second tap, a tap after a skip and a tap before any question was
  // loaded all end here.
  if (questionResolved || answerPending || !currentTile) return;
  if (optionIndex < 0 || optionIndex >= static_cast<std::int32_t>(answerOptions.size())) return;
  if (!currentTile->Question || std::find(currentTile->Question->Options.begin(), currentTile->Question->Options.end(),
                                          answer) == currentTile->Question->Options.end()) {
    // The tile was dealt a new question since the panel loaded: an answer to the old one means nothing now.
    engine::log::Warning("[Game_QuestionPanel] The option is not one of tile {}'s question now; nothing sent",
                         currentTile->ID);
    return;
  }
  // Raised before the request goes out, because OnAnswerReceived() ignores a verdict that finds no
  // answer pending.
  answerPending = true;
  selectedOption = answerOptions[static_cast<size_t>(optionIndex)];
  if (optionLoadingPanel) {
    optionLoadingPanel->SetActive(true);
    optionLoadingPanel->SetWorldPosition(selectedOption->GetNode()->WorldPosition());
  }
  selectedOption->SetState(State::Selected);
  for (AnswerOption* option : answerOptions) option->SetInteractable(false);
  GameServerAction::AnswerQuestion(currentTile->ID, answer, "");
}

void Game_QuestionPanel::OnAnswerReceived(const AnswerResult& answerResult) {
  // Done before any test, so the map is refreshed by the opponent's verdicts too.
  if (TileManager* tiles = Tiles()) tiles->SetTileData();
  // The server settles only the answer of the player whose turn it is, and sends the verdict before the state that
  // may pass the turn: the held state names whose verdict this is. Only the local player's verdict on the answer
  // this panel sent repaints it; the opponent's (a human's, or the bot's that the driver sent) is not ours to show.
  const Game* game = Game::Instance();
  const GameState* held = game ? game->GameState() : nullptr;
  const bool mine = held && held->CurrentTurn == panels::LocalUserId();
  if (!mine) return;
  if (!currentTile) {
    engine::log::Warning("[Game_QuestionPanel] A verdict arrived while no question was ever open; ignored");
    return;
  }
  // Drops a repeated verdict, and one that arrives after the player closed the panel, since
  // ClosePanel() lowers answerPending.
  if (!answerPending || questionResolved) return;
  answerPending = false;
  questionResolved = true;
  // The options are matched by their text and the first match wins. It stays null when none
  // carries the correct answer.
  AnswerOption* correct = nullptr;
  for (AnswerOption* option : answerOptions)
    if (option->Answer == answerResult.CorrectAnswer) {
      correct = option;
      break;
    }
  if (correct) {
    if (correct == selectedOption) {
      panels::AddEffect("star");
      feedback::PlaySound("SFX_CorrectAnswer");
    }
    correct->SetState(State::Correct);
  }
  // A null correct option also lands here, so the choice is then shown as wrong. With B correct
  // and C chosen, B has already been marked Correct above and C becomes Wrong.
  if (selectedOption && selectedOption != correct) {
    feedback::PlaySound("SFX_error");
    // The star is taken away only from a player whose held score is not 0; a score missing from
    // the state counts as 0.
    if (panels::ValueFor(held->Scores, panels::LocalUserId()).value_or(0) != 0) panels::RemoveEffect("star");
    panels::ShakeInterface(0.5f, 7, 25);
    feedback::Vibrate(25);
    selectedOption->SetState(State::Wrong);
  }
  if (optionLoadingPanel) optionLoadingPanel->SetActive(false);
  // One line per verdict shown, for whoever checks a screen against the server's verdicts.
  engine::log::Info("[Match] verdict painted: {} on tile {}", correct && correct == selectedOption ? "right" : "wrong",
                    currentTile->ID);
  CloseWithDelay(3);
}

// --- Hint ----------------------------------------------------------------------------------------------------------

void Game_QuestionPanel::HandleHintClick() {
  if (!currentTile) return;
  // A hint already received for this question is shown again from memory, with no new request and
  // no second charge on the display.
  if (!currentHint.empty()) {
    OnShowHint(currentHint);
    return;
  }
  hintPending = true;
  GameServerAction::ShowHint(currentTile->ID);
}

void Game_QuestionPanel::OnShowHint(const std::string& hint) {
  if (!currentTile) {
    engine::log::Warning("[Game_QuestionPanel] A hint arrived while no question was ever open; ignored");
    return;
  }
  // The displayed gold drops only for the first hint that was asked for. The test has to come
  // before currentHint is assigned below, or it would never pass. ClosePanel() lowers hintPending,
  // so a hint that arrives after closing leaves the display alone.
  if (currentHint.empty() && hintPending) {
    hintPending = false;
    LowerDisplayedGold(10);
    panels::RemoveEffect("coin");
  }
  currentHint = hint;
  if (auto* controller = UiController::Instance()) {
    controller->OpenView<Game_HintPanel>();
    if (auto* panel = controller->GetPanel<Game_HintPanel>()) panel->ShowHint(hint);
  }
}

// --- Removal -------------------------------------------------------------------------------------------------------

void Game_QuestionPanel::HandleRemoveOptionsClick(Tile* tile, const std::string& userid) {
  if (!tile) return;
  // An empty id counts as the local player; a removal asked for under another id does not raise
  // the flag.
  if (userid.empty() || userid == panels::LocalUserId()) reduceOptionsPending = true;
  GameServerAction::RemoveOptions(tile->ID, userid);
}

void Game_QuestionPanel::OnRemovedResponse(const RemovedOptionResponse& response) {
  OnOptionRemoved(response.RemovedIndexes);
}

void Game_QuestionPanel::OnOptionRemoved(const std::vector<std::int32_t>& removedOptionsIndexes) {
  if (!currentTile && !optionsHeldByBot) {
    engine::log::Warning("[Game_QuestionPanel] Removed options arrived while no question was ever open; ignored");
    return;
  }
  // Stays off until OnEnable() turns it on again, which limits the player to one removal each time
  // the panel opens.
  if (removeOptionsButton) removeOptionsButton->interactable = false;
  for (std::int32_t index : removedOptionsIndexes) {
    if (index < 0 || index >= static_cast<std::int32_t>(answerOptions.size())) {
      engine::log::Warning("[Game_QuestionPanel] Removed option index {} is outside the {} options; skipped", index,
                           answerOptions.size());
      continue;
    }
    AnswerOption* option = answerOptions[static_cast<size_t>(index)];
    engine::Node* node = option->GetNode();
    // The option is struck out at the peak of its pop, 0.2 s in, while it shrinks back to normal
    // size. The pointers are captured by value because the loop has moved on by then.
    engine::tween::Scale(node, 1.1f, 0.2f).OnComplete([node, option] {
      engine::tween::Scale(node, 1.f, 0.1f);
      option->SetInteractable(false);
      option->SetState(State::Wrong);
    });
  }
  reduceOptionsPending = false;
  // Removals for the bot pass through this same handler, so the gold, the effect and the sound are
  // kept to the local player's turn.
  if (panels::IsMyTurn()) {
    panels::RemoveEffect("coin");
    LowerDisplayedGold(20);
    feedback::PlaySound("SFX_error");
  }
}

// --- Retreat and report ----------------------------------------------------------------------------------------

void Game_QuestionPanel::SkipQuestion() {
  // An answer already sent can't be taken back by a skip, and only the player on turn may retreat.
  if (questionResolved || answerPending || !currentTile || !panels::IsMyTurn()) return;
  // From here on OnOptionClicked() and OnAnswerReceived() both return early, though the panel
  // stays visible for three more seconds.
  questionResolved = true;
  GameServerAction::SkipQuestion(currentTile->ID);
  MatchAnalytics::Answer(currentQuestiont, "RollBack");
  CloseWithDelay(3);
}

void Game_QuestionPanel::Report() {
  if (!currentTile) return;
  // Off until LoadQuestion() enables it again, so a loaded question is reported once.
  if (reportButton) reportButton->interactable = false;
  engine::Spawn(ReportAPI::Report(ReportType::Question, std::to_string(currentQuestiont.Id)), "question report");
  feedback::ShowHoverText("report_sent");
}

// --- Closing -------------------------------------------------------------------------------------------------------

void Game_QuestionPanel::CloseWithDelay(float delay) {
  // Comes before the open test, so the fight effect is switched off even when there is no panel to
  // close.
  if (TileManager* tiles = Tiles()) tiles->ToggleFightEffect(false);
  if (!IsOpen() || !IsActiveAndEnabled()) return;
  // The newest call wins: a request 2 s into a 3 s countdown starts a full one, and the panel
  // closes 5 s after the first request.
  closeRoutine.Stop();
  closeRoutine = engine::StartRoutine(this, CloseRoutine(delay));
}

engine::Task<void> Game_QuestionPanel::CloseRoutine(float delay) {
  if (beforeAnswerPanel) beforeAnswerPanel->SetActive(false);
  if (afterAnswerPanel) afterAnswerPanel->SetActive(true);
  for (AnswerOption* option : answerOptions) option->SetInteractable(false);
  // Counts frame time down and drains the ring with it: with a delay of 3 and 1.5 s left the fill
  // is 0.5. A delay of 0 or less skips the loop and closes at once.
  float timeLeft = delay;
  while (timeLeft > 0) {
    timeLeft -= engine::Time::DeltaTime();
    if (closePanelLoading && delay > 0) closePanelLoading->fillAmount = std::clamp(timeLeft / delay, 0.f, 1.f);
    // Leaves in the frame in which the time runs out instead of waiting one more.
    if (timeLeft <= 0) break;
    co_await engine::NextFrame();
  }
  ClosePanel();
}

void Game_QuestionPanel::ClosePanel() {
  // Clears what belongs to requests still under way, so late replies find nothing pending. The
  // hint view closes along with the question it explains.
  currentHint.clear();
  hintPending = reduceOptionsPending = answerPending = false;
  if (auto* controller = UiController::Instance()) {
    controller->CloseView<Game_QuestionPanel>();
    controller->CloseView<Game_HintPanel>();
  }
}

}  // namespace Tarkamon::scene
