/*
 * Scales a scroll item up when it comes into view and switches its content child with its
 * visibility. CheckVisibility compares the item with the viewport and calls the in or out
 * animation; isShowing makes repeated calls harmless while nothing has changed.
 */
#include "screens/menu/scroll/animated_scroll_item.hpp"

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Tarkamon {
namespace {

void SetScale(engine::Node* node, float s) { node->transform.localScale = {s, s, s}; }

}  // namespace

engine::RectTransform* AnimatedScrollItem::Rect() const { return GetComponent<engine::RectTransform>(); }

void AnimatedScrollItem::Awake() { SetScale(GetNode(), 0); }

void AnimatedScrollItem::OnDisable() { ResetState(); }

void AnimatedScrollItem::PlayInAnimation(float delay) {
  if (isShowing) return;
  isShowing = true;
  pop.Kill();
  // Recorded only for a start that really happens; calls on an item already showing return
  // earlier.
  lastDelay = delay;
  pop = engine::tween::Scale(GetNode(), 1.f, kPopDuration).SetEase(engine::tween::Ease::OutBack).SetDelay(delay);
}

void AnimatedScrollItem::PlayOutAnimation() {
  if (!isShowing) return;
  isShowing = false;
  // Stops the growth without touching the scale, so an item leaving halfway keeps its size.
  pop.Kill();
}

bool AnimatedScrollItem::IsCurrentlyVisible(const engine::RectTransform* viewport) const {
  const engine::RectTransform* rect = Rect();
  if (!rect || !viewport) return false;
  const engine::Node* parent = GetNode()->Parent();
  // Uses the parent's scale, because the item's own is 0 before it pops and would give it no
  // height.
  const float s = parent ? parent->LossyScale().y : 1.f;
  const float h = rect->Height();
  const float y = GetNode()->WorldPosition().y;
  const float p = rect->Pivot().y;
  // The pivot splits the height: 100 units at y 0 with pivot 0.5 reach from -50 to 50.
  const float top = y + s * h * (1 - p);
  const float bottom = y - s * h * p;
  const auto corners = viewport->GetWorldCorners();
  const float viewBottom = corners[0].y;
  const float viewTop = corners[1].y;
  return viewBottom < top && bottom < viewTop;
}

void AnimatedScrollItem::CheckVisibility(const engine::RectTransform* viewport) {
  engine::Node* content = GetNode()->GetChild(0);
  if (IsCurrentlyVisible(viewport)) {
    if (content) content->SetActive(true);
    PlayInAnimation(0);
  } else {
    PlayOutAnimation();
    if (content) content->SetActive(false);
  }
}

void AnimatedScrollItem::ResetState() {
  isShowing = false;
  pop.Kill();
}

void AnimatedScrollItem::Rearm() {
  // The state is cleared first, as a running tween would undo the zero scale.
  ResetState();
  SetScale(GetNode(), 0);
}

}  // namespace Tarkamon
