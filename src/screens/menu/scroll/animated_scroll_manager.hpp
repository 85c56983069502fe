// The staggered pop-in of the items of a scroll view. RefreshAndAnimate (also run when the manager is enabled)
// brings the layouts up to date, waits one frame, collects every AnimatedScrollItem under the scroll content,
// resets them and runs the cascade: the items in view (or, with useFixedItemCount, the first
// initialItemsToAnimate) pop in from the top down, each staggerDelay later than the one above; the others get
// their out-animation. While the list scrolls, every item checks whether it is in view.
//
// A virtualised list (VirtualList) drives the visibility checks itself after it has placed its rows: it sets
// followScroll to false so the checks do not run before the rows moved.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "screens/menu/scroll/animated_scroll_item.hpp"

namespace engine {
class ScrollRect;
class RectTransform;
}  // namespace engine

namespace Tarkamon {

class AnimatedScrollManager : public engine::Component {
 public:
  float staggerDelay = 0.08f;
  bool useFixedItemCount = false;
  int initialItemsToAnimate = 6;
  engine::ScrollRect* scrollRect = nullptr;  // the one on the same node when unset
  std::vector<AnimatedScrollItem*> allItems;
  bool followScroll = true;

  void RefreshAndAnimate();
  // Every item checks its visibility against the viewport (what a scroll-position change does).
  void CheckAll();
  bool RefreshPending() const { return refreshFrames >= 0; }
  // Adds an item made after the last refresh (a row a virtualised list has just built).
  void Track(AnimatedScrollItem* item);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  const engine::RectTransform* Viewport() const;
  void Collect();
  void Cascade();
  std::vector<engine::Weak<AnimatedScrollItem>> live;  // allItems, guarded against rows destroyed since
  engine::EventHandle scrollHandle{};
  bool subscribed = false;
  int refreshFrames = -1;  // frames still to wait before the refresh; -1: none pending
};

}  // namespace Tarkamon
