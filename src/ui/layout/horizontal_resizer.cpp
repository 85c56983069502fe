#include "ui/layout/horizontal_resizer.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/rect_transform.hpp"
#include "ui/layout/layout_signature.hpp"

namespace Tarkamon {
namespace {

void SetIfChanged(engine::RectTransform* rt, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position) {
  if (!(rt->AnchorMin() == anchor) || !(rt->AnchorMax() == anchor)) rt->SetAnchors(anchor, anchor);
  if (!(rt->Pivot() == pivot)) rt->SetPivot(pivot);
  if (!(rt->AnchoredPosition() == position)) rt->SetAnchoredPosition(position);
}

}  // namespace

void HorizontalResizer::OnEnable() {
  signature = 0;
  engine::LayoutRebuilder::MarkLayoutForRebuild(GetComponent<engine::RectTransform>());
}

void HorizontalResizer::LateUpdate() {
  const std::uint64_t now = layout::Signature(*GetNode());
  if (now == signature) return;
  signature = now;
  engine::LayoutRebuilder::MarkLayoutForRebuild(GetComponent<engine::RectTransform>());
}

void HorizontalResizer::SetLayoutHorizontal() {
  auto* own = GetComponent<engine::RectTransform>();
  if (!own) return;
  activeChildren.clear();
  engine::Node* node = GetNode();
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    engine::Node* child = node->GetChild(i);
    auto* rt = child->GetComponent<engine::RectTransform>();
    if (rt && child->ActiveInHierarchy() && !engine::LayoutUtility::IgnoresLayout(rt)) activeChildren.push_back(rt);
  }
  const size_t n = activeChildren.size();
  if (n == 0) return;
  const float innerWidth = own->Width() - leftPadding - rightPadding;
  const float innerHeight = own->Height() - topPadding - bottomPadding;
  std::vector<float> widths(n);
  std::vector<bool> applied(n, controlWidth);
  float row = 0;
  if (controlWidth) {
    const float w = (innerWidth - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (auto& x : widths) x = w;
    row = innerWidth;
  } else {
    for (size_t i = 0; i < n; ++i) {
      engine::RectTransform* rt = activeChildren[i];
      auto* le = rt->GetComponent<engine::LayoutElement>();
      if ((le && le->IsActiveAndEnabled() && le->preferredWidth >= 0) || rt->GetComponent<engine::Text>()) {
        widths[i] = engine::LayoutUtility::GetPreferredWidth(rt);
        applied[i] = true;
      } else {
        widths[i] = rt->Width();
      }
      row += widths[i];
    }
    row += spacing * static_cast<float>(n - 1);
  }
  const int align = static_cast<int>(childAlignment);
  const int column = align % 3, band = align / 3;
  float x = column == 0   ? leftPadding
            : column == 1 ? (innerWidth - row) / 2 + leftPadding
                          : innerWidth + leftPadding - row;
  for (size_t i = 0; i < n; ++i) {
    engine::RectTransform* rt = activeChildren[i];
    const float height = controlHeight ? innerHeight : rt->Height();
    if (applied[i] || controlHeight) {
      const engine::Vec2 size{applied[i] ? widths[i] : rt->Width(), controlHeight ? innerHeight : rt->Height()};
      if (!(rt->Size() == size)) {
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetSize(size);
      }
    }
    const float offset = band == 0   ? topPadding
                         : band == 1 ? (innerHeight - height) / 2 + topPadding
                                     : innerHeight + topPadding - height;
    SetIfChanged(rt, {0, 1}, {0, 1}, {x, -offset});
    x += widths[i] + spacing;
  }
}

}  // namespace Tarkamon
