/*
 * Runs the base item's animation and reset calls, then forces the node's scale to 0 whenever the
 * item leaves the view, is reset or is disabled.
 */
#include "screens/menu/scroll/leaderboard_item_animator.hpp"

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Tarkamon {

void LeaderboardItemAnimator::Awake() {
  AnimatedScrollItem::Awake();
  rect = GetComponent<engine::RectTransform>();
}

void LeaderboardItemAnimator::PlayOutAnimationAndShrink() {
  PlayOutAnimation();
  // Tweens are killed after the out-animation has started, so none left on this node can overwrite
  // the zero scale set next.
  engine::tween::KillTweensOn(GetNode());
  GetNode()->transform.localScale = {0, 0, 0};
}

void LeaderboardItemAnimator::CheckVisibilityAndShrink(const engine::RectTransform* viewport) {
  if (IsCurrentlyVisible(viewport))
    PlayInAnimation(0);
  else
    PlayOutAnimationAndShrink();
}

void LeaderboardItemAnimator::ResetAndShrink() {
  ResetState();
  GetNode()->transform.localScale = {0, 0, 0};
}

void LeaderboardItemAnimator::OnDisable() { ResetAndShrink(); }

}  // namespace Tarkamon
