/*
 * Plays the opening of a match as one chain of tweens, each step started by the completion
 * callback of the step before. Intro() fills the view and resets it to invisible before the chain
 * starts, and Ready() ends it. A missing widget shortens the chain instead of stopping it: without
 * the fight panel Ready() runs at once, and without the fight image or the opponent's panel the
 * steps that need them are passed over.
 */
#include "screens/match/panels/game_intro_panel.hpp"

#include "engine/render/camera.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "game/actions/game_server_action.hpp"
#include "screens/match/camera/camera_controller.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/panel_visuals.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

using engine::tween::Ease;

void SetScale(engine::Node* node, float s) {
  if (node) node->transform.localScale = {s, s, s};
}

}  // namespace

void Game_IntroPanel::Intro() {
  // The camera controller stays disabled after the intro, as Ready() does not enable it again.
  if (engine::Camera* camera = engine::Camera::Main())
    if (auto* controller = camera->GetComponent<CameraController>()) controller->SetEnabled(false);
  if (auto* controller = UiController::Instance()) controller->OpenView<Game_IntroPanel>();

  panels::PlaceItem(playerFlagPoint, panels::LocalFlag());
  panels::PlaceItem(playerFlagBasePoint, panels::LocalFlagBase());
  panels::PlaceItem(opponentFlagPoint, panels::OpponentFlag());
  panels::PlaceItem(opponentFlagBasePoint, panels::OpponentFlagBase());
  // Without an opponent the view still opens, with a score of 0 and an empty name.
  const MatchedPlayer* opponent = panels::Opponent();
  if (playerScoreTMP) playerScoreTMP->SetText(RTLNumberFormatter::Format(panels::LocalOverallScore()));
  if (oponnentScoreTMP) oponnentScoreTMP->SetText(RTLNumberFormatter::Format(opponent ? opponent->Score : 0));
  if (playerNameTMP) theme::SetLabel(playerNameTMP, panels::LocalDisplayName());
  if (oponnentNameTMP) theme::SetLabel(oponnentNameTMP, opponent ? opponent->DisplayName : std::string());

  // The tweens below name only their end values, so the zero alpha and scale have to be in place
  // before they start.
  for (engine::CanvasGroup* group : {playerPanel, oponnentPanel, fightPanel})
    if (group) group->alpha = 0;
  SetScale(fightImage, 0);
  SetScale(fightLine, 0);

  if (playerPanel) engine::tween::Fade(playerPanel, 1.f, 1).SetEase(Ease::OutQuad);
  if (oponnentPanel) engine::tween::Fade(oponnentPanel, 1.f, 1).SetEase(Ease::OutQuad);
  if (fightLine) engine::tween::Scale(fightLine, 1.f, 1).SetEase(Ease::OutQuad);
  if (!fightPanel) return Ready();
  // The delay of 2 s plus the fade of 1 s puts this callback at 3 s, well after the side panels
  // have finished their own 1 s fade.
  engine::tween::Fade(fightPanel, 1.f, 1).SetDelay(2).SetEase(Ease::OutQuad).OnComplete([this] {
    const auto fadeOut = [this] {
      if (playerPanel) engine::tween::Fade(playerPanel, 0.f, 0.2f).SetEase(Ease::OutQuad);
      if (!oponnentPanel) return Ready();
      engine::tween::Fade(oponnentPanel, 0.f, 0.2f).SetEase(Ease::OutQuad).OnComplete([this] { Ready(); });
    };
    if (!fightImage) return fadeOut();
    // The badge overshoots to 1.6 and settles at 1 over one second in all. fadeOut is captured by
    // copy because the enclosing callback has returned by the time it runs.
    engine::tween::Scale(fightImage, 1.6f, 0.5f).SetEase(Ease::OutQuad).OnComplete([this, fadeOut] {
      engine::tween::Scale(fightImage, 1.f, 0.5f).SetEase(Ease::OutQuad).OnComplete(fadeOut);
    });
  });
}

void Game_IntroPanel::Ready() {
  // Nothing in this class sets the flag back to false, so ReadySent() stays true once the intro
  // has ended.
  readySent = true;
  if (GameManager* manager = GameManager::Instance())
    if (manager->waitOtherPlayer) engine::tween::Fade(manager->waitOtherPlayer, 1.f, 0.5f);
  GameServerAction::Ready();
  if (auto* controller = UiController::Instance()) controller->OpenView<Game_ProfilesPanel>();
}

}  // namespace Tarkamon::scene
