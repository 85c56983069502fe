#include "screens/menu/info/scroll_cue.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"

namespace Tarkamon::menu {
namespace {

// A thumb shorter than this is hard to see on a long text.
constexpr float kMinimumThumb = 64;
// Half a line of slack: an elastic pull past the end does not bring the arrow back.
constexpr float kEndSlack = 0.02f;

float ViewHeight(const engine::ScrollRect& scroll) {
  const auto* view = scroll.viewport ? scroll.viewport : scroll.GetNode()->GetComponent<engine::RectTransform>();
  return view ? view->Height() : 0;
}

}  // namespace

bool ScrollCue::Scrolls() const {
  return scroll && scroll->content && scroll->content->Height() > ViewHeight(*scroll) + 1;
}

float ScrollCue::Progress() const {
  if (!Scrolls()) return 0;
  return std::clamp(1 - scroll->VerticalNormalizedPosition(), 0.f, 1.f);
}

void ScrollCue::LateUpdate() {
  const bool scrolls = Scrolls();
  if (track && track->ActiveSelf() != scrolls) track->SetActive(scrolls);
  const bool below = scrolls && Progress() < 1 - kEndSlack;
  if (moreBelow && moreBelow->ActiveSelf() != below) moreBelow->SetActive(below);
  if (!scrolls || !thumb || !track) return;
  auto* bar = track->GetComponent<engine::RectTransform>();
  if (!bar) return;
  const float trackHeight = bar->Height();
  const float shown = ViewHeight(*scroll) / scroll->content->Height();
  const float height = std::clamp(trackHeight * shown, std::min(kMinimumThumb, trackHeight), trackHeight);
  // The thumb hangs from the top of the bar and travels down as the text does.
  thumb->SetSizeDelta({thumb->SizeDelta().x, height});
  thumb->SetAnchoredPosition({0, -(trackHeight - height) * Progress()});
}

}  // namespace Tarkamon::menu
