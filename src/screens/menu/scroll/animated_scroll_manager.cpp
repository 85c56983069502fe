/*
 * Starts the items of a scroll view in a staggered cascade, then has them check their visibility
 * as the view scrolls. Enabling it subscribes to the scroll event and requests a refresh; Update
 * carries that out later by collecting the items, clearing their state and calling Cascade.
 * allItems drives the cascade, while live holds weak handles to the same items for CheckAll.
 */
#include "screens/menu/scroll/animated_scroll_manager.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/canvas_update.hpp"
#include "engine/ui/scroll_rect.hpp"

namespace Tarkamon {

void AnimatedScrollManager::Awake() {
  if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
}

void AnimatedScrollManager::OnEnable() {
  if (!scrollRect) return;
  // The flag prevents a second listener, and OnDisable uses it to remove the one added here.
  if (followScroll && !subscribed) {
    scrollHandle = scrollRect->onValueChanged.AddListener([this](engine::Vec2) { CheckAll(); });
    subscribed = true;
  }
  RefreshAndAnimate();
}

void AnimatedScrollManager::OnDisable() {
  if (subscribed && scrollRect) scrollRect->onValueChanged.RemoveListener(scrollHandle);
  subscribed = false;
  refreshFrames = -1;
}

const engine::RectTransform* AnimatedScrollManager::Viewport() const {
  if (!scrollRect) return nullptr;
  if (scrollRect->viewport) return scrollRect->viewport;
  return scrollRect->GetComponent<engine::RectTransform>();
}

void AnimatedScrollManager::RefreshAndAnimate() {
  if (!scrollRect || !GetNode()->ActiveInHierarchy()) return;
  engine::ui::RunCanvasUpdate();
  // The first Update lowers this to 0 and returns, the second does the work and leaves -1, which
  // means idle.
  refreshFrames = 1;
}

void AnimatedScrollManager::Update() {
  if (refreshFrames < 0) return;
  if (refreshFrames-- > 0) return;
  Collect();
  // Without this, items marked as showing would ignore PlayInAnimation.
  for (AnimatedScrollItem* item : allItems) item->ResetState();
  Cascade();
}

void AnimatedScrollManager::Collect() {
  allItems.clear();
  live.clear();
  if (!scrollRect || !scrollRect->content) return;
  allItems = scrollRect->content->GetNode()->GetComponentsInChildren<AnimatedScrollItem>(true);
  live.assign(allItems.begin(), allItems.end());
}

void AnimatedScrollManager::Track(AnimatedScrollItem* item) {
  // Null and already known items are ignored, so calling this twice for a row is harmless.
  if (!item || std::find(allItems.begin(), allItems.end(), item) != allItems.end()) return;
  allItems.push_back(item);
  live.emplace_back(item);
}

void AnimatedScrollManager::Cascade() {
  if (allItems.empty()) return;
  const engine::RectTransform* viewport = Viewport();
  std::vector<AnimatedScrollItem*> candidates;
  for (size_t i = 0; i < allItems.size(); ++i) {
    AnimatedScrollItem* item = allItems[i];
    // A fixed count goes by list order and ignores the viewport; otherwise visibility decides.
    const bool candidate =
        useFixedItemCount ? static_cast<int>(i) < initialItemsToAnimate : item->IsCurrentlyVisible(viewport);
    if (candidate)
      candidates.push_back(item);
    else
      item->PlayOutAnimation();
  }
  // Highest first, so the cascade runs downwards; items at equal height keep their list order.
  std::stable_sort(candidates.begin(), candidates.end(), [](AnimatedScrollItem* a, AnimatedScrollItem* b) {
    return a->GetNode()->WorldPosition().y > b->GetNode()->WorldPosition().y;
  });
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (engine::Node* content = candidates[i]->GetNode()->GetChild(0)) content->SetActive(true);
    // The delay grows by place: none for the first, one staggerDelay for the second, two for the
    // third.
    candidates[i]->PlayInAnimation(staggerDelay * static_cast<float>(i));
  }
}

void AnimatedScrollManager::CheckAll() {
  const engine::RectTransform* viewport = Viewport();
  // Walks a copy, so changes to live during a check cannot upset the loop.
  const auto items = live;
  for (const auto& weak : items)
    if (AnimatedScrollItem* item = weak.Get(); item && !item->DestroyRequested()) item->CheckVisibility(viewport);
}

}  // namespace Tarkamon
