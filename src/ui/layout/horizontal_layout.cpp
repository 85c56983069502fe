#include "ui/layout/horizontal_layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Tarkamon {
namespace {

bool Approximately(float a, float b) {
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1754944e-38f * 8);
}

}  // namespace

void HorizontalLayout::Collect() {
  children.clear();
  childStates.clear();
  engine::Node* node = GetNode();
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    engine::Node* child = node->GetChild(i);
    auto* rt = child->GetComponent<engine::RectTransform>();
    if (!rt || !child->ActiveInHierarchy()) continue;
    children.emplace_back(rt);
    childStates[rt] = {child->transform.localScale, rt->Width()};
  }
}

bool HorizontalLayout::IsDirty() const {
  engine::Node* node = GetNode();
  size_t active = 0;
  for (size_t i = 0; i < node->ChildCount(); ++i)
    if (node->GetChild(i)->ActiveInHierarchy() && node->GetChild(i)->GetComponent<engine::RectTransform>()) ++active;
  if (active != children.size()) return true;
  for (const auto& weak : children) {
    engine::RectTransform* rt = weak.Get();
    if (!rt || !rt->GetNode()->ActiveInHierarchy()) return true;
    auto it = childStates.find(rt);
    if (it == childStates.end()) return true;
    const engine::Vec3 d = rt->GetNode()->transform.localScale - it->second.scale;
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) return true;
    if (!Approximately(rt->Width(), it->second.width)) return true;
  }
  return false;
}

void HorizontalLayout::Refresh() {
  Collect();
  Apply();
}

void HorizontalLayout::Apply() {
  targets.clear();
  std::vector<engine::RectTransform*> ordered;
  for (const auto& w : children)
    if (engine::RectTransform* rt = w.Get()) ordered.push_back(rt);
  if (ordered.empty()) return;
  if (reverseOrder) std::reverse(ordered.begin(), ordered.end());
  auto* own = GetComponent<engine::RectTransform>();
  const float width = own ? own->Width() : 0, height = own ? own->Height() : 0;
  auto scaledWidth = [](engine::RectTransform* rt) { return rt->Width() * rt->GetNode()->transform.localScale.x; };
  float total = padding * static_cast<float>(ordered.size() - 1);
  for (auto* rt : ordered) total += scaledWidth(rt);
  float left = horizontalAlignment == HorizontalAlignment::Left     ? -width / 2
               : horizontalAlignment == HorizontalAlignment::Center ? -total / 2
                                                                    : width / 2 - total;
  std::vector<float> xs;
  for (auto* rt : ordered) {
    const float w = scaledWidth(rt);
    xs.push_back(left + w / 2);
    left += w + padding;
  }
  if (horizontalAlignment == HorizontalAlignment::Center && snapMiddleToChild) {
    const size_t n = ordered.size();
    const size_t middle = n % 2 == 1 ? n / 2 : (useRightMiddleWhenEven ? n / 2 : n / 2 - 1);
    const float shift = xs[middle];
    for (float& x : xs) x -= shift;
  }
  float y = 0;
  engine::Vec2 pivot{0.5f, 0.5f};
  if (verticalAlignment == VerticalAlignment::Top) {
    y = height / 2;
    pivot = {0.5f, 1};
  } else if (verticalAlignment == VerticalAlignment::Bottom) {
    y = -height / 2;
    pivot = {0.5f, 0};
  }
  for (size_t i = 0; i < ordered.size(); ++i) {
    engine::RectTransform* rt = ordered[i];
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot(pivot);
    const engine::Vec2 target{xs[i], y};
    targets[rt] = target;
    if (useTween && orderingDuration > 0) {
      engine::tween::Kill(rt);
      engine::tween::AnchorPos(rt, target, orderingDuration).SetEase(engine::tween::Ease::OutQuad);
    } else {
      rt->SetAnchoredPosition(target);
    }
  }
}

void HorizontalLayout::LateUpdate() {
  if (autoRefreshInPlayMode && IsDirty()) Refresh();
}

}  // namespace Tarkamon
