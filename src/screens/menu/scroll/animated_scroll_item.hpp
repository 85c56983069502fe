// One item of a scroll view that pops in when it comes into view: it starts at scale 0, grows to 1 with an
// out-back bounce when shown, and an item that has appeared once keeps its scale when it leaves (only its state
// is cleared). Its first child is the item's visible content, switched off while the item is out of view.
#pragma once

#include "engine/core/component.hpp"
#include "engine/tween/tween.hpp"

namespace engine {
class RectTransform;
}

namespace Tarkamon {

class AnimatedScrollItem : public engine::Component {
 public:
  static constexpr float kPopDuration = 0.3f;

  bool isShowing = false;

  void PlayInAnimation(float delay);
  void PlayOutAnimation();
  void CheckVisibility(const engine::RectTransform* viewport);
  bool IsCurrentlyVisible(const engine::RectTransform* viewport) const;
  void ResetState();
  // For a recycled row that now stands for another item: hidden again, so it pops in as a new item.
  void Rearm();

  // The delay of the last in-animation started (tests and the cascade read it).
  float LastDelay() const { return lastDelay; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::RectTransform* Rect() const;
  engine::tween::Tween pop;
  float lastDelay = -1;
};

}  // namespace Tarkamon
