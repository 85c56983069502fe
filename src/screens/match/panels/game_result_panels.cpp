/*
 * Fills and animates the result view of a drawn or lost match. Start hooks the return button and
 * calls Show, which writes the labels, brings the animated parts to scale or alpha 0 and hands
 * over to the subclass's AnimateResult. That override decides when StartSections and StartRewards
 * run: at once for a loss, chained behind the picture tweens for a draw. Leaving goes through
 * ReturnToMenu, which stops the picture tweens before the scene changes.
 */
#include "screens/match/panels/game_result_panels.hpp"

#include "engine/core/engine.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/match/panels/end_rewards.hpp"
#include "screens/match/panels/panel_visuals.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::scene {
namespace {

using engine::tween::Ease;

void SetScale(engine::Node* node, float s) {
  if (node) node->transform.localScale = {s, s, s};
}
// Passes null through, so unset fields can sit in the node lists below and be skipped there.
engine::Node* NodeOf(engine::Component* c) { return c ? c->GetNode() : nullptr; }
// Picks the parent so that a reward's whole row scales, not just its icon or text; a node without
// a parent stands for itself.
engine::Node* RowOf(engine::Component* c) {
  engine::Node* n = NodeOf(c);
  return n && n->Parent() ? n->Parent() : n;
}
void Hide(engine::Image* image) {
  if (!image) return;
  image->color.a = 0;
  SetScale(image->GetNode(), 0);
}

}  // namespace

void ResultPanelBase::Start() {
  if (returnButton) returnButton->onClick.AddListener([this] { ReturnToMenu(); });
  Show();
}

void ResultPanelBase::ReturnToMenu() {
  // The draw effect's rotation loops without end, so it has to be killed here rather than waited
  // out.
  StopImageTweens();
  flow::Go(flow::AfterMatch());
}

void ResultPanelBase::Show() {
  if (displayNameText) theme::SetLabel(displayNameText, panels::LocalDisplayName());
  panels::PlaceItem(flagAttachPoint, panels::LocalFlag());
  if (playerScoreText) playerScoreText->SetText(RTLNumberFormatter::Format(panels::LocalMatchScore()));
  if (opponentScoreText) opponentScoreText->SetText(RTLNumberFormatter::Format(panels::OpponentMatchScore()));
  if (playerTilesText) theme::SetLabel(playerTilesText, panels::TileCountText(panels::LocalTileCount()));
  if (opponentTilesText) theme::SetLabel(opponentTilesText, panels::TileCountText(panels::OpponentTileCount()));
  // These nodes and the groups below are the ones StartSections and StartRewards bring back; a
  // part hidden here but missing there would stay invisible.
  for (engine::Node* n :
       {NodeOf(returnButton), NodeOf(emojiButton), RowOf(rewardImage), RowOf(rewardXpText), RowOf(rewardScoreText)})
    SetScale(n, 0);
  for (engine::CanvasGroup* g : {MatchResultPanel, profileSection, rewardPanel})
    if (g) g->alpha = 0;
  AnimateResult();
}

void ResultPanelBase::StartSections() {
  for (engine::Node* n : {NodeOf(returnButton), NodeOf(emojiButton)})
    if (n) engine::tween::Scale(n, 1.f, 0.2f).SetEase(Ease::InQuad);
  if (MatchResultPanel) engine::tween::Fade(MatchResultPanel, 1.f, 0.5f).SetEase(Ease::InQuad);
  if (profileSection) {
    engine::tween::Fade(profileSection, 1.f, 0.5f).SetEase(Ease::InQuad);
    // Show resets only this group's alpha, so the scale grows from whatever it is to 1.1, and goes
    // on after the half-second fade has ended.
    engine::tween::Scale(profileSection->GetNode(), 1.1f, 2).SetEase(Ease::InQuad);
  }
}

void ResultPanelBase::StartRewards() {
  const auto rows = [this] {
    for (engine::Node* n : {RowOf(rewardImage), RowOf(rewardXpText), RowOf(rewardScoreText)})
      if (n) engine::tween::Scale(n, 1.f, 0.5f).SetEase(Ease::InQuad);
  };
  // Without a reward panel there is no fade to wait for, so the rows grow at once; otherwise they
  // follow it and are full size after 0.5 + 0.5 = 1 second.
  if (!rewardPanel) return rows();
  engine::tween::Fade(rewardPanel, 1.f, 0.5f).SetEase(Ease::InQuad).OnComplete(rows);
}

void ResultPanelBase::RewardReceived(const std::optional<EndGameReward>& reward) {
  panels::FillReward(reward, rewardImage, rewardXpText, rewardScoreText);
}

void Game_LosePanel::AnimateResult() {
  Hide(loseImage);
  if (loseImage) {
    engine::tween::Fade(loseImage, 1.f, 0.5f).SetEase(Ease::InQuad);
    engine::tween::Scale(loseImage->GetNode(), 1.f, 1).SetEase(Ease::InQuad);
  }
  StartSections();
  StartRewards();
}

void Game_LosePanel::StopImageTweens() {
  if (loseImage) engine::tween::KillTweensOn(loseImage->GetNode());
}

void Game_DrawPanel::AnimateResult() {
  Hide(drowImage);
  Hide(profileEffect);
  const auto effect = [this] {
    if (!profileEffect) return StartRewards();
    engine::Node* node = profileEffect->GetNode();
    engine::tween::Fade(profileEffect, 1.f, 0.5f).SetEase(Ease::InQuad);
    engine::tween::Scale(node, 1.f, 2).SetEase(Ease::InQuad).OnComplete([this, node] {
      // 5 degrees a second, endlessly.
      engine::tween::LocalRotate(node, node->transform.localRotationZ + 360, 72)
          .SetEase(Ease::Linear)
          .SetLoops(-1, engine::tween::LoopType::Incremental);
      StartRewards();
    });
  };
  // With no picture there is no completion to hang the rest on, so it starts directly. With one,
  // the sections and the effect begin after 1 second and the rewards 2 seconds later, at second 3.
  if (!drowImage) {
    StartSections();
    return effect();
  }
  engine::tween::Fade(drowImage, 1.f, 0.5f).SetEase(Ease::InQuad);
  engine::tween::Scale(drowImage->GetNode(), 1.f, 1).SetEase(Ease::InQuad).OnComplete([this, effect] {
    StartSections();
    effect();
  });
}

void Game_DrawPanel::StopImageTweens() {
  for (engine::Image* image : {drowImage, profileEffect})
    if (image) engine::tween::KillTweensOn(image->GetNode());
}

}  // namespace Tarkamon::scene
