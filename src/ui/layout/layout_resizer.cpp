#include "ui/layout/layout_resizer.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/rect_transform.hpp"
#include "ui/layout/layout_signature.hpp"

namespace Tarkamon {

void LayoutResizer::OnEnable() {
  signature = 0;
  engine::LayoutRebuilder::MarkLayoutForRebuild(GetComponent<engine::RectTransform>());
}

void LayoutResizer::LateUpdate() {
  const std::uint64_t now = layout::Signature(*GetNode());
  if (now == signature) return;
  signature = now;
  engine::LayoutRebuilder::MarkLayoutForRebuild(GetComponent<engine::RectTransform>());
}

void LayoutResizer::SetLayoutHorizontal() {
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt || !resizeHorizontal) return;
  rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                std::max(engine::LayoutUtility::GetPreferredWidth(rt), minWidth));
}

void LayoutResizer::SetLayoutVertical() {
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt || !resizeVertical) return;
  rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                std::max(engine::LayoutUtility::GetPreferredHeight(rt), minHeight));
}

}  // namespace Tarkamon
