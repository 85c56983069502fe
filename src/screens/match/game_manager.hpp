// The director of the match scene (a scene-scoped single instance, with the tile manager on the same node): it has
// the map loaded when the first state arrives, plays the intro for a fresh match or resumes a rejoined one, flies
// the camera onto the player's first tile when the match starts, and at the end pulls the camera back and hands
// the result and reward to the end panel, and hands every state to the players bar.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.hpp"
#include "engine/core/event.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/render/texture.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"

namespace engine {
class CanvasGroup;
}

namespace Tarkamon {
class CloudAnim;
}

namespace Tarkamon::scene {

class TileManager;

class GameManager : public engine::Singleton<GameManager> {
 public:
  engine::CanvasGroup* waitOtherPlayer = nullptr;
  engine::SpritePtr baseRewardSprite;
  engine::SpritePtr goodRewardSprite;
  engine::SpritePtr rareRewardSprite;
  CloudAnim* cloudParent = nullptr;
  std::optional<EndGameReward> playerReward;
  TileManager* tileManager = nullptr;
  bool isGameend = false;

  engine::Task<void> PlayIntro();
  void OnGameStarted(const std::string& turnUserId);
  void OnGameEnd(const GameEndModel& model);
  TileManager* GetTileManager() const { return tileManager; }
  engine::SpritePtr GetRewardSprite(const std::string& rewardType) const;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void TrySubscribe();
  void OnGameStateUpdated(const GameState& state);
  void HandStateToPlayersBar(const GameState& state);
  void OnEndGameRewardReceived(const EndGameReward& reward, bool isWin);
  // The end of the pull-back: the end panel with the outcome and the reward held at that moment.
  void ShowResult(const GameEndModel& model);

  bool _isSubscribed = false;
  bool rewardSubscribed = false;
  engine::ScopedConnection stateUpdated, barState, gameStarted, gameEnded, rewardReceived;
};

}  // namespace Tarkamon::scene
