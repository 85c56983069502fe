/*
 * Shows the result of a match and animates its parts into view. Start and Play both call
 * FillTexts, so names and scores are filled whichever runs first. Play picks the look for the
 * result, shrinks the parts to nothing, starts the tweens that bring them back and lets
 * panels::FillReward fill or hide the reward rows. OnDisable undoes what would outlast the panel:
 * the endless spin and the silenced notices.
 */
#include "screens/match/panels/game_end_panel.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/match/panels/end_rewards.hpp"
#include "screens/match/panels/panel_services.hpp"
#include "screens/match/panels/panel_visuals.hpp"
#include "services/feedback/feedback.hpp"
#include "services/floating_text/floating_text_place.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "screens/review/review_list.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

using engine::tween::Ease;

engine::Node* NodeOf(engine::Component* c) { return c ? c->GetNode() : nullptr; }
// Follows the same rule as the helper behind panels::FillReward, so the row scaled here is the one
// hidden there when no reward came. Null gives null.
engine::Node* RowOf(engine::Component* c) {
  engine::Node* n = NodeOf(c);
  return n && n->Parent() ? n->Parent() : n;
}
void SetScale(engine::Node* node, float s) {
  if (node) node->transform.localScale = {s, s, s};
}

}  // namespace

void Game_EndPanel::Start() {
  if (returnButton) returnButton->onClick.AddListener([this] { OpenMenuScene(); });
  if (reviewButton)
    reviewButton->onClick.AddListener([this] { review::OpenReview(GetNode(), review::CurrentMatchRecording()); });
  FillTexts();
}

void Game_EndPanel::FillTexts() {
  // The first call wins: scores and tile counts that change afterwards are not picked up.
  if (filled) return;
  filled = true;
  panels::PlaceItem(flagAttachPoint, panels::LocalFlag());
  if (displayName) theme::SetLabel(displayName, panels::LocalDisplayName());
  if (playerScore) playerScore->SetText(RTLNumberFormatter::Format(panels::LocalMatchScore()));
  if (opponentScore) opponentScore->SetText(RTLNumberFormatter::Format(panels::OpponentMatchScore()));
  if (playerTiles) theme::SetLabel(playerTiles, panels::TileCountText(panels::LocalTileCount()));
  if (opponentTiles) theme::SetLabel(opponentTiles, panels::TileCountText(panels::OpponentTileCount()));
}

void Game_EndPanel::Play(const std::string& Winner, const std::optional<EndGameReward>& reward) {
  FillTexts();
  // The result fills the screen: a notice of the match that ended ("نوبت شماست!") would only cover it.
  if (FloatingTextPlace* place = FloatingTextPlace::Current()) place->quiet = true;
  if (HoverTextSpawner* spawner = HoverTextSpawner::Instance()) spawner->Clear();
  struct Look {
    const char* word;
    engine::SpritePtr title, effect, base;
    bool crown;
    const char* sound;
    const char* text;
  };
  // The null effect for "lose" hides effectImage, while a null title or base sprite leaves the
  // present picture in place.
  const Look looks[] = {{"win", winSprite, winEffect, winBase, true, "SFX_Victory_2", "پیروز شدید!"},
                        {"lose", loseSprite, nullptr, loseBase, false, "SFX_Lose", "شکست خوردید"},
                        {"draw", drawSprite, drawEffect, drawBase, false, "SFX_Victory_2", "مساوی شد"}};
  const Look* look = nullptr;
  // The match is exact, including case; any other word leaves look null.
  for (const Look& l : looks)
    if (Winner == l.word) look = &l;
  if (look) {
    if (titlePanel && look->title) titlePanel->sprite = look->title;
    if (effectImage) {
      effectImage->GetNode()->SetActive(static_cast<bool>(look->effect));
      if (look->effect) effectImage->sprite = look->effect;
    }
    if (basePanel && look->base) basePanel->sprite = look->base;
    if (crownImage) crownImage->GetNode()->SetActive(look->crown);
    if (resultText) theme::SetLabel(resultText, look->text);
    feedback::PlaySound(look->sound);
  } else {
    engine::log::Warning("[Game_EndPanel] Unknown result '{}'; shown without result styling", Winner);
  }

  engine::Node* button = NodeOf(returnButton);
  engine::Node* title = NodeOf(titlePanel);
  engine::Node* base = NodeOf(basePanel);
  engine::Node* effect = NodeOf(effectImage);
  engine::Node* crown = NodeOf(crownImage);
  engine::Node* rewardRow = RowOf(rewardImage);
  engine::Node* xpRow = RowOf(rewardXpText);
  engine::Node* scoreRow = RowOf(rewardScoreText);
  // Everything is shrunk before the tweens start, because parts with a delay would otherwise stand
  // at full size until their turn. SetScale skips null nodes.
  for (engine::Node* n : {button, title, base, effect, crown, rewardRow, xpRow, scoreRow}) SetScale(n, 0);

  if (button) engine::tween::Scale(button, 1.f, 1).SetEase([](float t) { return UiController::Jelly(t, 1); });
  if (title) engine::tween::Scale(title, 1.f, 1).SetEase(Ease::OutBack);
  if (base) engine::tween::Scale(base, 1.f, 1).SetDelay(0.5f).SetEase(Ease::OutBack);
  if (crown) {
    // The resting height is stored before the move, so the crown rises 70 units in the first
    // second and then drops back to exactly this y while it shakes. Its scaling starts at 0.5 s,
    // so it appears on the way up.
    const float y = crown->transform.localPosition.y;
    engine::tween::LocalMoveY(crown, y + 70, 1).SetEase(Ease::OutBack).OnComplete([crown, y] {
      engine::tween::LocalMoveY(crown, y, 1).SetEase(Ease::OutBack);
      engine::tween::ShakeRotation(crown, 0.5f, 5, 10, 90, true);
    });
    engine::tween::Scale(crown, 1.f, 1).SetDelay(0.5f).SetEase(Ease::OutBack);
  }
  if (effect) {
    // Grows to 1.2 between 0.5 s and 1.5 s, waits half a second, then settles at 1 between 2 s and
    // 3 s.
    engine::tween::Scale(effect, 1.2f, 1).SetDelay(0.5f).SetEase(Ease::OutBack).OnComplete([effect] {
      engine::tween::Scale(effect, 1.f, 1).SetDelay(0.5f).SetEase(Ease::OutBack);
    });
    // One turn takes 5 s, and each loop adds to the last, so the spin has no jump. It does not end
    // by itself; the id is what lets OnDisable stop it.
    engine::tween::LocalRotate(effect, effect->transform.localRotationZ + 360, 5)
        .SetEase(Ease::Linear)
        .SetLoops(-1, engine::tween::LoopType::Incremental)
        .SetId("end-effect-spin");
  }
  if (engine::Node* result = NodeOf(resultPanel)) {
    // The panel is first put 300 units to the right of its laid-out x and slides back to it
    // between 0.5 s and 1.5 s.
    const float x = result->transform.localPosition.x;
    result->transform.localPosition.x = x + 300;
    engine::tween::LocalMoveX(result, x, 1).SetDelay(0.5f);
  }
  // Each row takes 0.5 s and the next begins as it ends: XP from 1 s, score from 1.5 s, icon from
  // 2 s to 2.5 s.
  if (xpRow) engine::tween::Scale(xpRow, 1.f, 0.5f).SetDelay(1).SetEase(Ease::OutBack);
  if (scoreRow) engine::tween::Scale(scoreRow, 1.f, 0.5f).SetDelay(1.5f).SetEase(Ease::OutBack);
  if (rewardRow) engine::tween::Scale(rewardRow, 1.f, 0.5f).SetDelay(2).SetEase(Ease::OutBack);

  panels::FillReward(reward, rewardImage, rewardXpText, rewardScoreText);
}

void Game_EndPanel::OpenMenuScene() {
  if (titlePanel) engine::tween::KillTweensOn(titlePanel->GetNode());
  // Any value other than "off", an unset one included, brings the music back to full volume.
  if (engine::settings::Current().GetString("music") != "off") feedback::SetVolume(SoundType::Music, 1);
  flow::Go(flow::AfterMatch());
}

// Play made the floating text place quiet; without the reset here, its notices would stay silenced
// after this panel.
void Game_EndPanel::OnDisable() {
  engine::tween::KillById("end-effect-spin");
  if (FloatingTextPlace* place = FloatingTextPlace::Current()) place->quiet = false;
}

}  // namespace Tarkamon::scene
