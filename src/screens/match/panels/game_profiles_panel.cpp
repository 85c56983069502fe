/*
 * Turns the dispatcher's state, tick and turn events into what the players bar shows. States and
 * turn changes both pass through SetCurrentUserProfile(), which refreshes the texts by way of
 * UpdateUiStatus() and UpdateTextUi() and then tints, dims and scales the two sides. The ticks
 * depend on what those calls leave behind: maxTimePerTurn scales the fill bar and userTurn decides
 * whether the warnings may sound. The current score and gold fields remember the last values taken
 * from a state, so the next count starts from them.
 */
#include "screens/match/panels/game_profiles_panel.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/render/render_context.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/dispatch/game.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "screens/match/panels/panel_services.hpp"
#include "screens/match/panels/panel_visuals.hpp"
#include "screens/match/panels/turn_actions_ui.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/effects/number_counter.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

// Null when there is no Game or it has no state to give; callers then leave the widgets as they
// are.
const GameState* CurrentState() {
  const Game* game = Game::Instance();
  return game ? game->GameState() : nullptr;
}

std::string Persian(int value) { return RTLNumberFormatter::Format(value); }

// The counter runs the text from one number to the other. Without a counter the final number is
// written directly, and an unchanged value is skipped.
void Count(engine::Text* text, int from, int to) {
  if (NumberCounter* counter = NumberCounter::Instance())
    counter->Add(text, from, to, Persian);
  else if (text && from != to)
    text->SetText(Persian(to));
}

TileManager* Tiles() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->GetTileManager() : nullptr;
}

}  // namespace

std::string Game_ProfilesPanel::FormatClock(float seconds) {
  // A clock that has run below zero shows 0:00. Both parts are rounded down, so 59.9 s reads 0:59
  // and the seconds can't reach 60; there is no hour part, so 3600 s reads 60:00.
  seconds = std::max(0.f, seconds);
  const int minutes = static_cast<int>(std::floor(seconds / 60));
  const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.f)));
  return RTLNumberFormatter::ToPersianDigits(fmt::format("{}:{:02}", minutes, rest));
}

void Game_ProfilesPanel::OnEnable() {
  Game* game = Game::Instance();
  // With no Game yet, subscribed stays false and the next enable tries again. The flag also keeps
  // a repeated enable from connecting the handlers twice.
  if (!game || subscribed) return;
  subscribed = true;
  stateUpdated = game->SubscribeToGameState(this, &Game_ProfilesPanel::HandleGameStateUpdated);
  timerTick = game->OnTimerTick.Connect(this, &Game_ProfilesPanel::HandleTimerTick);
  turnChanged = game->OnTurnChanged.Connect(this, &Game_ProfilesPanel::OnTurnChanged);
}

void Game_ProfilesPanel::OnDisable() {
  if (roundTimeFillImage) engine::tween::Kill(roundTimeFillImage);
  if (!subscribed) return;
  subscribed = false;
  stateUpdated.Release();
  timerTick.Release();
  turnChanged.Release();
}

void Game_ProfilesPanel::Start() {
  initializePlayersVisuals();
  // Despite its name, true means the sound is still due, and playing it sets the flag to false.
  // halfTtimeTick works the same way.
  hasPlayedClockTick = true;
  halfTtimeTick = true;
}

void Game_ProfilesPanel::initializePlayersVisuals() {
  panels::PlaceItem(playerFlagAttachPoint, panels::LocalFlag());
  panels::PlaceItem(playerFlagBaseAttachPoint, panels::LocalFlagBase());
  panels::PlaceItem(enemyFlagAttachPoint, panels::OpponentFlag());
  panels::PlaceItem(enemyFlagBaseAttachPoint, panels::OpponentFlagBase());
}

// --- States --------------------------------------------------------------------------------------------------------

void Game_ProfilesPanel::HandleGameStateUpdated(const GameState& state) {
  SetCurrentUserProfile(state.CurrentTurn == panels::LocalUserId());
  userTurn = state.CurrentTurn;
  // This has to follow SetCurrentUserProfile(), which clears the attackable tiles; in the other
  // order the markers drawn here would be wiped at once.
  if (TileManager* tiles = Tiles()) tiles->SetTileData();
}

void Game_ProfilesPanel::SetCurrentUserProfile(bool isPlayer) {
  UpdateUiStatus();
  if (turnActionsUI) turnActionsUI->SetVisible(isPlayer);
  if (playerPanel) playerPanel->alpha = isPlayer ? 1.f : 0.4f;
  if (opponentPanel) opponentPanel->alpha = isPlayer ? 0.4f : 1.f;
  // Each call restarts a countdown that is already running in the question panel, so a state that
  // arrives 2 s into it gives the panel 3 s more.
  if (auto* controller = UiController::Instance())
    if (auto* question = controller->GetPanel<Game_QuestionPanel>()) question->CloseWithDelay(3);
  const engine::Color side = isPlayer ? playerColor : oponnentColor;
  for (engine::Image* frame : {topImage, downImage})
    if (frame) {
      // A state and a turn change can come close together, so the earlier tint tween is ended
      // before a new one starts on the same frame.
      engine::tween::Kill(frame);
      engine::tween::ColorTo(frame, side, 0.5f);
    }
  if (roundTimeFillImage) roundTimeFillImage->color = side;
  if (turnText) theme::SetLabel(turnText, isPlayer ? "نوبت شماست" : "نوبت حریف");
  if (TileManager* tiles = Tiles()) tiles->DeActiveAttackableTiles();
  const auto scaleTo = [](engine::CanvasGroup* group, float s) {
    if (!group) return;
    // The old scale tween goes first for the same reason. The side on turn grows to full size and
    // the other shrinks to 0.9.
    engine::tween::KillTweensOn(group->GetNode());
    engine::tween::Scale(group->GetNode(), s, 0.5f).SetEase(engine::tween::Ease::OutBack);
  };
  scaleTo(playerPanel, isPlayer ? 1.f : 0.9f);
  scaleTo(opponentPanel, isPlayer ? 0.9f : 1.f);
}

void Game_ProfilesPanel::UpdateUiStatus() {
  const MatchedPlayer* opponent = panels::Opponent();
  if (opponentNameText) theme::SetLabel(opponentNameText, opponent ? opponent->DisplayName : std::string());
  const GameState* state = CurrentState();
  if (!state) return;
  // Kept in a field because HandleTimerTick() divides by it on every tick without looking at the
  // state.
  maxTimePerTurn = state->MaxTimePerTurn;
  if (roundText) roundText->SetText(Persian(state->RoundNumber));
  if (turnActionsUI) turnActionsUI->UpdateTurnActions();
  UpdateTextUi();
}

void Game_ProfilesPanel::UpdateTextUi() {
  const GameState* state = CurrentState();
  if (!state) return;
  const std::string me = panels::LocalUserId();
  if (const MatchedPlayer* opponent = panels::Opponent()) {
    if (auto score = panels::ValueFor(state->Scores, opponent->UserID)) {
      Count(opponentPointsText, currentopponentscore, *score);
      currentopponentscore = *score;
    }
  }
  if (auto coins = panels::ValueFor(state->Coins, me)) {
    const int gold = *coins;
    // Only a gain counts up and plays the coin effect. The field starts at 0, so a first balance
    // of 50 counts from 0 to 50 as a gain.
    if (currentgold < gold) {
      Count(playerGoldText, currentgold, gold);
      panels::AddEffect("coin");
    }
    currentgold = gold;
  }
  if (auto score = panels::ValueFor(state->Scores, me)) {
    Count(playerScoreText, currentscore, *score);
    currentscore = *score;
  }
}

// Touches the text alone: with currentgold at 50 and a number of 10 it counts from 50 to 40, while
// currentgold remains 50 until a state brings a balance.
void Game_ProfilesPanel::UpdateGoldText(std::int32_t number) {
  Count(playerGoldText, currentgold, currentgold - number);
}

// --- Clocks and turns --------------------------------------------------------------------------------------------

namespace {

// The turn bar's fill stepped at the output pixels the bar covers: between two steps every frame is the same as the
// last, so nothing is drawn, instead of the whole screen every frame for a change too small to see.
float SteppedFill(const engine::Image& bar, float fill) {
  const engine::RenderContext* render = engine::RenderContext::Current();
  const engine::RectTransform* rect = bar.Rect();
  const float pixels = render && rect ? rect->Width() * render->OutputScale() : 0.f;
  // Written as a negated comparison so that a NaN width is caught as well as one below a pixel;
  // the fill is then used unstepped and the division below is avoided.
  if (!(pixels >= 1)) return fill;
  // Rounding up keeps the last pixel lit until the fill is really 0. On a bar of 300 pixels a fill
  // of 0.5017 covers 150.51, which becomes 151 and gives about 0.5033.
  return std::ceil(fill * pixels) / pixels;
}

}  // namespace

void Game_ProfilesPanel::HandleTimerTick(float remainingGameTime, float remainingRoundTime) {
  if (roundTimeFillImage) {
    // A tween still running on the bar would overwrite the value set here. With 45 s left of 60
    // the fill is 0.75 before stepping, and a maximum of 0 gives an empty bar instead of a
    // division by zero.
    engine::tween::Kill(roundTimeFillImage);
    roundTimeFillImage->fillAmount = SteppedFill(
        *roundTimeFillImage,
        maxTimePerTurn > 0 ? std::clamp(remainingRoundTime / static_cast<float>(maxTimePerTurn), 0.f, 1.f) : 0.f);
  }
  if (remainingTimeText) remainingTimeText->SetText(FormatClock(remainingGameTime));
  // Both clocks are already updated here; the warnings below are for the local player's turn
  // alone, and an unknown turn stays silent.
  if (userTurn.empty() || userTurn != panels::LocalUserId()) return;
  if (remainingRoundTime < 15 && halfTtimeTick) {
    halfTtimeTick = false;
    feedback::PlaySound("SFX_middle_time");
  }
  if (remainingRoundTime > 4 && remainingRoundTime < 6 && hasPlayedClockTick) {
    hasPlayedClockTick = false;
    feedback::PlaySound("SFX_clocktick");
  }
  // Re-arming at 6 s or more, outside the window above, lets the sound play once per pass: a tick
  // at 5.9 s plays it and one at 5.8 s finds the flag down.
  if (remainingRoundTime >= 6 && !hasPlayedClockTick) hasPlayedClockTick = true;
}

void Game_ProfilesPanel::OnTurnChanged(const std::string& userId) {
  // Cuts off a warning that may still be sounding from the turn that has just ended.
  feedback::StopSound("SFX_clocktick");
  feedback::PlaySound("SFX_Nexturn");
  SetCurrentUserProfile(userId == panels::LocalUserId());
  userTurn = userId;
  // Only the 15 s warning is re-armed here; the clock tick is re-armed by HandleTimerTick() when
  // the new turn's time reads 6 s or more.
  halfTtimeTick = true;
  feedback::Vibrate(120);
  // The backend sends the new turn's state before "turn_changed": the markers just cleared would stay off for the
  // whole turn, so the reach of that state is drawn again (a state of another turn waits for its own refresh).
  if (const GameState* state = CurrentState(); state && state->CurrentTurn == userId)
    if (TileManager* tiles = Tiles()) tiles->SetTileData();
}

}  // namespace Tarkamon::scene
