// The players bar (a full view that stays open through the match): the opponent's name, both scores, the local
// gold, both flags on their bases, the round, the match clock, the turn's fill bar, whose turn it is and the
// actions left. It follows the dispatcher: every state refreshes it and the map, the per-frame tick drives the
// clocks and their warnings on the local player's turn (less than 15 s: "SFX_middle_time" once per turn; 4–6 s:
// "SFX_clocktick", again after the time rose to 6 s or more), and a turn change plays "SFX_Nexturn". Every state
// and turn change also asks the question panel to close after 3 s. A turn change clears the attack markers and,
// when the state already names the new turn (the backend sends it first), draws that state's reach again.
//
// The dispatcher reaches HandleGameStateUpdated directly (through the view stack) also while the bar is closed; a
// state handled twice changes nothing visible. Scores or gold missing from a state leave the shown value as it was.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "protocol/wire/game_state.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace Tarkamon::scene {

class TurnActionsUI;

class Game_ProfilesPanel : public UiView {
 public:
  engine::Text* roundText = nullptr;
  engine::Text* remainingTimeText = nullptr;
  engine::Image* roundTimeFillImage = nullptr;
  std::int32_t maxTimePerTurn = 0;
  engine::Text* opponentNameText = nullptr;
  engine::Text* playerScoreText = nullptr;
  engine::Text* playerGoldText = nullptr;
  engine::Text* opponentPointsText = nullptr;
  std::int32_t currentscore = 0;
  std::int32_t currentgold = 0;
  std::int32_t currentopponentscore = 0;
  TurnActionsUI* turnActionsUI = nullptr;
  engine::Image* topImage = nullptr;
  engine::Image* downImage = nullptr;
  engine::Color playerColor{0.239f, 0.545f, 0.992f, 1};
  engine::Color oponnentColor{0.898f, 0.282f, 0.302f, 1};
  engine::CanvasGroup* playerPanel = nullptr;
  engine::CanvasGroup* opponentPanel = nullptr;
  engine::Node* playerFlagAttachPoint = nullptr;
  engine::Node* enemyFlagAttachPoint = nullptr;
  engine::Node* playerFlagBaseAttachPoint = nullptr;
  engine::Node* enemyFlagBaseAttachPoint = nullptr;
  engine::Text* turnText = nullptr;  // says whose turn it is, beside the tint
  bool hasPlayedClockTick = true;
  bool halfTtimeTick = true;
  std::string userTurn;

  void HandleGameStateUpdated(const GameState& state);
  void HandleTimerTick(float remainingGameTime, float remainingRoundTime);
  void OnTurnChanged(const std::string& userId);
  void UpdateGoldText(std::int32_t number);
  void UpdateUiStatus();
  void UpdateTextUi();
  void SetCurrentUserProfile(bool isPlayer);
  void initializePlayersVisuals();

  // "m:ss" in Persian digits: 125.7 s is ۲:۰۵.
  static std::string FormatClock(float seconds);

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  bool subscribed = false;
  engine::ScopedConnection stateUpdated, timerTick, turnChanged;
};

}  // namespace Tarkamon::scene
