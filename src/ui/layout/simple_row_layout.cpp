#include "ui/layout/simple_row_layout.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/rect_transform.hpp"
#include "ui/layout/layout_signature.hpp"

namespace Tarkamon {

void SimpleRowLayout::Rebuild() {
  engine::Node* node = GetNode();
  auto* own = node->GetComponent<engine::RectTransform>();
  if (!own) return;
  float x = padding.x, y = -padding.y, tallest = 0, finished = 0;
  int count = 0;
  const int perRow = std::max(1, itemsPerRow);
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    engine::Node* child = node->GetChild(i);
    auto* rt = child->GetComponent<engine::RectTransform>();
    if (!child->ActiveSelf() || !rt) continue;
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    engine::Vec2 size = rt->Size();
    if (auto* le = child->GetComponent<engine::LayoutElement>()) {
      if (le->preferredWidth > 0) size.x = le->preferredWidth;
      if (le->preferredHeight > 0) size.y = le->preferredHeight;
    }
    if (count == perRow) {
      x = padding.x;
      y -= tallest + spacing.y;
      finished += tallest + spacing.y;
      count = 0;
      tallest = 0;
    }
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({x, y});
    x += size.x + spacing.x;
    ++count;
    tallest = std::max(tallest, size.y);
  }
  if (autoResizeHeight)
    own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                   finished + (count > 0 ? tallest : 0) + 2 * padding.y);
  signature = layout::Signature(*node);
}

void SimpleRowLayout::LateUpdate() {
  if (layout::Signature(*GetNode()) != signature) Rebuild();
}

}  // namespace Tarkamon
