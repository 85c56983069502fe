// A scroll item that also shrinks away: like AnimatedScrollItem, but leaving the view (or a reset) scales it back
// to 0, and switching it off stops its tweens, clears its state and sets scale 0. Nothing drives it but its own
// lifecycle and whoever calls its checks.
#pragma once

#include "screens/menu/scroll/animated_scroll_item.hpp"

namespace Tarkamon {

class LeaderboardItemAnimator : public AnimatedScrollItem {
 public:
  void PlayOutAnimationAndShrink();
  void CheckVisibilityAndShrink(const engine::RectTransform* viewport);
  void ResetAndShrink();
  const engine::RectTransform* RememberedRect() const { return rect; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  const engine::RectTransform* rect = nullptr;
};

}  // namespace Tarkamon
