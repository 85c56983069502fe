// The separate draw and lose result panels (views). No step of the match opens them — the match end always uses
// Game_EndPanel — but they work on their own: when one starts it shows the local name, flag and both match scores
// and animates in (in-quad throughout); RewardReceived fills the reward rows as the end panel does. The return
// button leads to "Loading".
#pragma once

#include <optional>

#include "engine/core/node.hpp"
#include "protocol/wire/match_results.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace Tarkamon::scene {

class ResultPanelBase : public UiView {
 public:
  engine::Button* returnButton = nullptr;
  engine::Button* emojiButton = nullptr;
  engine::Text* playerScoreText = nullptr;
  engine::Text* opponentScoreText = nullptr;
  engine::Text* playerTilesText = nullptr;  // the tiles each side holds, beside its score
  engine::Text* opponentTilesText = nullptr;
  engine::Text* displayNameText = nullptr;
  engine::Node* flagAttachPoint = nullptr;
  engine::CanvasGroup* profileSection = nullptr;
  engine::CanvasGroup* MatchResultPanel = nullptr;
  engine::CanvasGroup* rewardPanel = nullptr;
  engine::Image* rewardImage = nullptr;
  engine::Text* rewardXpText = nullptr;
  engine::Text* rewardScoreText = nullptr;

  void Show();
  void RewardReceived(const std::optional<EndGameReward>& reward);

 protected:
  void Start() override;
  virtual void AnimateResult() = 0;
  void StartSections();
  void StartRewards();
  void ReturnToMenu();
  virtual void StopImageTweens() = 0;
};

class Game_DrawPanel : public ResultPanelBase {
 public:
  engine::Image* drowImage = nullptr;
  engine::Image* profileEffect = nullptr;

 protected:
  void AnimateResult() override;
  void StopImageTweens() override;
};

class Game_LosePanel : public ResultPanelBase {
 public:
  engine::Image* loseImage = nullptr;

 protected:
  void AnimateResult() override;
  void StopImageTweens() override;
};

}  // namespace Tarkamon::scene
