// The result of the match (a full view): "win", "lose" or "draw" styles the title, the base, the turning effect
// behind the flag and the crown, and plays "SFX_Victory_2" or "SFX_Lose"; then the parts pop in — the title at
// once, the base and effect after 0.5 s, the result row slides in, and the reward rows follow in order: XP at 1 s,
// score at 1.5 s, the reward icon at 2 s. The return button leads to "Loading", which brings the player back to
// the menu, with the music volume back to full unless the stored "music" is "off". Another Winner word shows the
// panel without result styling or sound (logged). Play(…, nullopt) shows the result without reward rows.
#pragma once

#include <optional>
#include <string>

#include "engine/core/node.hpp"
#include "engine/render/texture.hpp"
#include "protocol/wire/match_results.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Tarkamon::scene {

class Game_EndPanel : public UiView {
 public:
  engine::Button* returnButton = nullptr;
  engine::Button* reviewButton = nullptr;  // opens the review of this match's questions
  engine::Node* flagAttachPoint = nullptr;
  engine::Text* playerScore = nullptr;
  engine::Text* opponentScore = nullptr;
  // The tiles each side holds at the end, beside its score: what decided the match.
  engine::Text* playerTiles = nullptr;
  engine::Text* opponentTiles = nullptr;
  engine::Text* displayName = nullptr;
  engine::SpritePtr winSprite, loseSprite, drawSprite;
  engine::Image* titlePanel = nullptr;
  engine::SpritePtr winEffect, drawEffect;
  engine::Image* effectImage = nullptr;
  engine::SpritePtr winBase, loseBase, drawBase;
  engine::Image* basePanel = nullptr;
  engine::Image* resultPanel = nullptr;
  engine::Image* crownImage = nullptr;
  engine::Image* rewardImage = nullptr;
  engine::Text* rewardXpText = nullptr;
  engine::Text* rewardScoreText = nullptr;
  engine::Text* resultText = nullptr;  // the result in words, beside the title picture

  void Play(const std::string& Winner, const std::optional<EndGameReward>& reward);
  void OpenMenuScene();

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void FillTexts();
  bool filled = false;
};

}  // namespace Tarkamon::scene
