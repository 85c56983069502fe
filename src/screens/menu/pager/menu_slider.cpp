/*
 * Moves a strip of pages under a viewport and keeps the bottom bar and navigation events in step
 * with it. Taps, keys, the wheel and released drags all end in MoveToPage, which reports the
 * change, restyles the buttons, stores CurrentIndex and starts the slide. During a drag the strip
 * follows the finger directly, and OnEndDrag chooses the page from the speed, distance and time
 * gathered by the earlier drag calls. One tween handle, moveTween, is shared by all slides, and it
 * is killed before anything else moves the strip.
 */
#include "screens/menu/pager/menu_slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/analytics/primary_service.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"

namespace Tarkamon {
namespace {

constexpr float kButtonTweenSeconds = 0.1f;
constexpr float kIdleButtonScale = 0.9f, kIdleButtonWidth = 150;
constexpr float kChosenButtonScale = 1.2f, kChosenButtonWidth = 260;
constexpr float kChosenIconScale = 1.1f;
constexpr float kDragFollowRate = 25;  // per second: how fast the strip catches up with the finger
const std::string kSwipe = "Swipe";

void Design(const std::string& name) { engine::analytics::PrimaryService::Instance().DesignEvent(name); }

}  // namespace

void MenuSlider::Start() {
  // Pages already listed are kept as they are; otherwise they are taken from the strip's children
  // in order, which fixes their indices. Children without a rectangle are skipped.
  if (pages.empty() && content)
    for (const auto& child : content->GetNode()->Children())
      if (auto* rect = child->GetComponent<engine::RectTransform>()) pages.push_back(rect);
  if (viewport) {
    inputGroup = viewport->GetNode()->GetComponent<engine::CanvasGroup>();
    if (!inputGroup && blockRaycastsWhileTweening)
      inputGroup = viewport->GetNode()->AddComponent<engine::CanvasGroup>();
  }
}

void MenuSlider::Update() {
  if (!keyboardAndWheel) return;
  // Pages run left to right by index: the Left key shows the page on the left.
  if (engine::Input::GetKeyDown(engine::Key::Left) && CurrentIndex > 0) MoveToPage(CurrentIndex - 1, kSwipe);
  if (engine::Input::GetKeyDown(engine::Key::Right) && CurrentIndex < PageCount() - 1)
    MoveToPage(CurrentIndex + 1, kSwipe);
}

void MenuSlider::GoToPage(int index) {
  if (index >= 0 && index < PageCount()) MoveToPage(index);
}

void MenuSlider::GoToPageTween(int index) { MoveToPage(index); }

// Must run while CurrentIndex still names the page being left, or the shop's exit event would be
// sent for the wrong page. A null source means a bottom bar button, and the default names say so.
void MenuSlider::SendPageEvents(int index, const std::string* source) const {
  if (CurrentIndex == kShop) Design("Navigation:ShopPanel:ExitShop");
  switch (index) {
    case kShop:
      Design("Navigation:ShopPanel:EnterToShop:" + (source ? *source : std::string("BottomBarShopIcon")));
      break;
    case kAssets:
      Design("Navigation:AssetsPanel:EnterToPanel");
      break;
    case kHome:
      Design("Navigation:MainMenu:EnterToPanel");
      break;
    case kLeague:
      Design("Navigation:LeaderboardPanel:EnterToPanel:" +
             (source ? *source : std::string("ClickOnBottomBarLeaderboardIcon")));
      break;
    default:
      break;
  }
}

void MenuSlider::UpdateBottomBar(int oldIndex, int newIndex) {
  // Gives null for an index without a button, so a bar with fewer buttons than pages is simply not
  // restyled there.
  auto button = [&](int i) -> engine::RectTransform* {
    return i >= 0 && i < static_cast<int>(pagesBtns.size()) ? pagesBtns[static_cast<size_t>(i)] : nullptr;
  };
  if (engine::RectTransform* old = button(oldIndex)) {
    engine::Node* n = old->GetNode();
    engine::tween::Scale(n, kIdleButtonScale, kButtonTweenSeconds);
    old->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kIdleButtonWidth);
    if (engine::Node* icon = n->GetChild(0)) engine::tween::Scale(icon, 1.f, kButtonTweenSeconds);
    if (engine::Node* label = n->GetChild(1)) label->SetActive(false);
  }
  if (engine::RectTransform* chosen = button(newIndex)) {
    engine::Node* n = chosen->GetNode();
    engine::tween::Scale(n, kChosenButtonScale, kButtonTweenSeconds);
    chosen->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kChosenButtonWidth);
    if (engine::Node* icon = n->GetChild(0)) engine::tween::Scale(icon, kChosenIconScale, kButtonTweenSeconds);
    if (engine::Node* label = n->GetChild(1)) label->SetActive(true);
  }
}

// Asking for the current page is valid: it sends no event and leaves the bar alone, but still
// slides the strip back into place, which is how a short drag is undone. An index out of range
// does nothing.
void MenuSlider::MoveToPage(int index, const std::string* source) {
  if (pages.empty() || !content || !viewport || index < 0 || index >= PageCount()) return;
  if (index != CurrentIndex) {
    SendPageEvents(index, source);
    UpdateBottomBar(CurrentIndex, index);
  }
  CurrentIndex = index;
  // Two slides at once would pull the strip to different targets.
  moveTween.Kill();
  engine::Node* strip = content->GetNode();
  // The strip moves opposite to the page's own offset: a page at x 1000 is in view when the strip
  // is at -1000.
  const float target = -pages[static_cast<size_t>(index)]->GetNode()->transform.localPosition.x;
  engine::CanvasGroup* group = inputGroup;
  engine::Weak<engine::CanvasGroup> weakGroup(group);
  moveTween = engine::tween::LocalMoveX(strip, target, duration).SetEase(ease).OnComplete([weakGroup] {
    if (auto* g = weakGroup.Get()) {
      g->blocksRaycasts = true;
      g->interactable = true;
    }
  });
}

// A page is in place when the strip's x and its own add up to 0. With pages at 0, 1000 and 2000
// and the strip at -1300, the distances are 1300, 300 and 700, so page 1 wins. On a tie the lower
// index stays.
void MenuSlider::SnapToNearestPage() {
  if (pages.empty() || !content) return;
  const float x = content->GetNode()->transform.localPosition.x;
  int best = 0;
  float bestDistance = INFINITY;
  for (int i = 0; i < PageCount(); ++i) {
    const float d = std::abs(x + pages[static_cast<size_t>(i)]->GetNode()->transform.localPosition.x);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  MoveToPage(best, kSwipe);
}

void MenuSlider::OnBeginDrag(engine::PointerEventData& data) {
  // Tests where the press began, not where the finger is now. Clearing dragAllowed makes the later
  // drag and release calls of this gesture do nothing.
  if (dragArea && !dragArea->ContainsScreenPoint(data.pressPosition, data.pressEventCamera)) {
    dragAllowed = false;
    return;
  }
  dragAllowed = true;
  dragStartTime = engine::Time::UnscaledTime();
  // Stops a slide still under way, so the strip is caught where it is and its start position below
  // stays true.
  moveTween.Kill();
  if (content) contentStartPosition = content->AnchoredPosition();
  pointerStartLocal = {};
  if (viewport) viewport->ScreenPointToLocalPoint(data.position, data.pressEventCamera, pointerStartLocal);
  velocityX = 0;
  dragdeltaX = 0;
}

void MenuSlider::OnDrag(engine::PointerEventData& data) {
  if (!dragAllowed || !content || !viewport) return;
  engine::Vec2 local;
  if (!viewport->ScreenPointToLocalPoint(data.position, data.pressEventCamera, local)) return;
  // Measured from the start of the drag, not summed step by step, so the lag of the strip does not
  // build up an error.
  dragdeltaX = local.x - pointerStartLocal.x;
  const engine::Vec2 target = contentStartPosition + engine::Vec2{dragdeltaX, 0};
  const float dt = engine::Time::UnscaledDeltaTime();
  // The share of the remaining gap closed by this call: a frame of 0.016 s closes 0.4 of it, and
  // one of 0.04 s or longer closes it all. The upper limit keeps the strip from overshooting the
  // finger.
  const float factor = std::clamp(dt * kDragFollowRate, 0.f, 1.f);
  const engine::Vec2 current = content->AnchoredPosition();
  content->SetAnchoredPosition(current + (target - current) * factor);
  // Speed of the latest step only, so a finger that slows before release does not fling. A zero
  // frame time keeps the former value.
  if (dt > 0) velocityX = data.delta.x / dt;
  lastDragPosition = data.position;
}

void MenuSlider::OnEndDrag(engine::PointerEventData&) {
  if (!dragAllowed) return;
  dragAllowed = false;
  if (!snapOnEndDrag || pages.empty()) return;
  // The order matters: speed is tested first, so a short but fast flick still turns the page.
  if (std::abs(velocityX) > throwThreshold) {
    // A finger moving right brings in the page on the left. At page 0 this gives -1, held to 0, so
    // the strip slides back.
    const int target = std::clamp(velocityX > 0 ? CurrentIndex - 1 : CurrentIndex + 1, 0, PageCount() - 1);
    MoveToPage(target, kSwipe);
  } else if (std::abs(dragdeltaX) < dragDistanceThreshold) {
    GoToPage(CurrentIndex);
  } else if (engine::Time::UnscaledTime() - dragStartTime > minDragTimeToSnap) {
    SnapToNearestPage();
  }
  // A long drag released within minDragTimeToSnap leaves the strip where the finger left it, until the next move.
}

void MenuSlider::OnScroll(engine::PointerEventData& data) {
  if (!keyboardAndWheel) return;
  // The larger axis decides, and the vertical one is negated so that both share one sign: a delta
  // of (0, -1) gives 1.
  const float amount =
      std::abs(data.scrollDelta.x) > std::abs(data.scrollDelta.y) ? data.scrollDelta.x : -data.scrollDelta.y;
  // Wheel towards the user (or right) shows the next page, away from the user the previous one.
  if (amount > 0 && CurrentIndex < PageCount() - 1) MoveToPage(CurrentIndex + 1, kSwipe);
  if (amount < 0 && CurrentIndex > 0) MoveToPage(CurrentIndex - 1, kSwipe);
}

}  // namespace Tarkamon
