/*
 * Shows how many actions remain as a row of icons, where icon i is active while i is below the
 * count. The instant path repaints every icon, and the animated path touches only icons whose
 * state differs from currentActions. That field must therefore hold the count on display before an
 * animated update. UpdateTurnActions stores it from the game state, and UpdateAnimated stores it
 * after starting its tweens.
 */
#include "screens/match/panels/turn_actions_ui.hpp"

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "game/dispatch/game.hpp"

namespace Tarkamon::scene {
namespace {

constexpr float kSpentOpacity = 0.3f;

void SetLook(engine::Image* icon, bool active, const engine::SpritePtr& activeSprite,
             const engine::SpritePtr& inactiveSprite) {
  // A missing sprite leaves the icon's present picture, so opacity alone then tells the two states
  // apart.
  if (auto sprite = active ? activeSprite : inactiveSprite) icon->sprite = sprite;
}

}  // namespace

void TurnActionsUI::UpdateTurnActions() {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  if (!state) return;
  currentActions = state->TurnActionsLeft;
  UpdateInstant(currentActions);
}

void TurnActionsUI::UpdateInstant(int actionsLeft) {
  for (size_t i = 0; i < actionIcons.size(); ++i) {
    engine::Image* icon = actionIcons[i];
    const bool active = static_cast<int>(i) < actionsLeft;
    // Tweens still running would overwrite the look and scale set below.
    engine::tween::KillTweensOn(icon->GetNode());
    SetLook(icon, active, activeSprite, inactiveSprite);
    icon->color = {1, 1, 1, active ? 1.f : kSpentOpacity};
    icon->GetNode()->transform.localScale = {1, 1, 1};
  }
}

void TurnActionsUI::UpdateAnimated(int actionsLeft) {
  for (size_t i = 0; i < actionIcons.size(); ++i) {
    const bool active = static_cast<int>(i) < actionsLeft;
    // From 3 actions to 2, only i = 2 passes: it was active (2 < 3) and no longer is (2 < 2).
    if (active == (static_cast<int>(i) < currentActions)) continue;
    engine::Image* icon = actionIcons[i];
    engine::Node* node = icon->GetNode();
    const float half = animDuration / 2;
    // The sprite changes at the smallest point of the pop, halfway through, while the fade spans
    // both halves.
    engine::tween::Scale(node, 0.8f, half).OnComplete([this, icon, node, active, half] {
      SetLook(icon, active, activeSprite, inactiveSprite);
      engine::tween::Scale(node, 1.f, half);
    });
    engine::tween::Fade(icon, active ? 1.f : kSpentOpacity, animDuration);
  }
  currentActions = actionsLeft;
}

void TurnActionsUI::SetVisible(bool isVisible) {
  engine::Node* row = GetNode();
  engine::tween::KillTweensOn(row);
  engine::tween::Scale(row, isVisible ? 1.f : 0.9f, 0.5f);
  // The row must be active before it can be seen fading in; when hiding, it is deactivated only
  // after the fade ends.
  if (isVisible) row->SetActive(true);
  auto* group = row->GetComponent<engine::CanvasGroup>();
  if (!group) group = row->AddComponent<engine::CanvasGroup>();
  engine::tween::Kill(group);
  engine::tween::Fade(group, isVisible ? 1.f : 0.2f, 0.5f).OnComplete([row, isVisible] { row->SetActive(isVisible); });
}

}  // namespace Tarkamon::scene
