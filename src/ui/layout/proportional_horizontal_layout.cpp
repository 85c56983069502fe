#include "ui/layout/proportional_horizontal_layout.hpp"

#include <algorithm>

#include "engine/async/waits.hpp"
#include "engine/core/node.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/rect_transform.hpp"
#include "ui/layout/layout_signature.hpp"

namespace Tarkamon {

std::vector<bool> ProportionalHorizontalLayout::ActiveStates() const {
  std::vector<bool> states;
  for (size_t i = 0; i < GetNode()->ChildCount(); ++i) states.push_back(GetNode()->GetChild(i)->ActiveSelf());
  return states;
}

void ProportionalHorizontalLayout::OnEnable() {
  LayoutChildren();
  lastActive = ActiveStates();
  watcher = engine::StartRoutine(this, [this]() { return WatchActiveStates(); });
}

void ProportionalHorizontalLayout::OnDisable() { engine::StopRoutine(watcher); }

void ProportionalHorizontalLayout::Start() {
  engine::StartRoutine(this, [this]() -> engine::Task<void> {
    co_await engine::NextFrame();
    LayoutChildren();
  });
}

engine::Task<void> ProportionalHorizontalLayout::WatchActiveStates() {
  for (;;) {
    co_await engine::WaitSeconds(0.1);
    std::vector<bool> now = ActiveStates();
    if (now != lastActive) {
      lastActive = std::move(now);
      LayoutChildren();
    }
  }
}

void ProportionalHorizontalLayout::LayoutChildren() {
  auto* own = GetComponent<engine::RectTransform>();
  if (!own) return;
  engine::Node* node = GetNode();
  children.clear();
  std::vector<engine::RectTransform*> active;
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    engine::Node* child = node->GetChild(i);
    auto* rt = child->GetComponent<engine::RectTransform>();
    if (rt && child->ActiveSelf()) active.push_back(rt);
  }
  const float width = own->Width(), height = own->Height();
  std::vector<engine::Vec2> sizes;
  float sum = 0;
  for (auto* rt : active) {
    float w = engine::LayoutUtility::GetPreferredWidth(rt), h = engine::LayoutUtility::GetPreferredHeight(rt);
    if (maxItemWidth > 0 && w > maxItemWidth) {
      h *= maxItemWidth / w;
      w = maxItemWidth;
    }
    sizes.push_back({w, h});
    sum += w;
  }
  const float gaps = active.empty() ? 0 : spacing * static_cast<float>(active.size() - 1);
  float k = 1;
  if (fitToContainer && sum + gaps > width - padding.left - padding.right)
    k = sum > 0 ? std::max(width - gaps - padding.left - padding.right, 0.f) / sum : 0;
  lastScale = k;
  float content = gaps + padding.left + padding.right;
  for (const auto& s : sizes) content += k * s.x;
  const int align = static_cast<int>(childAlignment);
  const int column = align % 3, band = align / 3;
  const float start = column == 1 ? -content / 2 : column == 2 ? width / 2 - content : -width / 2;
  float edge = padding.left + start;
  targetPositions.clear();
  targetOwners.clear();
  for (size_t i = 0; i < active.size(); ++i) {
    engine::RectTransform* rt = active[i];
    const engine::Vec2 size{k * sizes[i].x, preserveAspect ? k * sizes[i].y : sizes[i].y};
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    const float x = edge + k * sizes[i].x / 2;
    const float y = band == 0   ? height / 2 - size.y / 2 - padding.top
                    : band == 2 ? size.y / 2 - height / 2 + padding.bottom
                                : 0;
    targetPositions[rt] = {x, y};
    targetOwners[rt] = rt;
    children.emplace_back(rt);
    edge += k * sizes[i].x + spacing;
  }
  signature = layout::Signature(*node, {.activeStates = false, .childSizes = false, .texts = false});
}

void ProportionalHorizontalLayout::Update() {
  if (layout::Signature(*GetNode(), {.activeStates = false, .childSizes = false, .texts = false}) != signature)
    LayoutChildren();
  const float t = std::clamp(engine::Time::DeltaTime() * moveSpeed, 0.f, 1.f);
  for (auto it = targetPositions.begin(); it != targetPositions.end();) {
    engine::RectTransform* rt = targetOwners[it->first].Get();
    if (!rt) {
      targetOwners.erase(it->first);
      it = targetPositions.erase(it);
      continue;
    }
    const engine::Vec2 p = rt->AnchoredPosition();
    rt->SetAnchoredPosition(p + (it->second - p) * t);
    ++it;
  }
}

}  // namespace Tarkamon
