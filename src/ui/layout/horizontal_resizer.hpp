// A horizontal row laid out by the interface kit's layout rebuild (its horizontal pass; the vertical pass does
// nothing): children are placed left to right from the top-left anchor, `spacing` apart, aligned by childAlignment
// (row by row: 0 upper-left … 8 lower-right) inside the padding. With controlWidth the children share the inner
// width; otherwise a child with a preferred width (a LayoutElement's of 0 or more, or a label's) takes it, and the
// rest keep theirs. With controlHeight they take the inner height. It asks for a rebuild when its size or its
// children change (and when enabled).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class RectTransform;
}

namespace Tarkamon {

class HorizontalResizer : public engine::Component, public engine::ILayoutController {
 public:
  float spacing = 10;
  engine::TextAnchor childAlignment = engine::TextAnchor::MiddleCenter;
  float leftPadding = 0, rightPadding = 0, topPadding = 0, bottomPadding = 0;
  bool controlWidth = false;
  bool controlHeight = false;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override {}
  const std::vector<engine::RectTransform*>& ActiveChildren() const { return activeChildren; }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<engine::RectTransform*> activeChildren;
  std::uint64_t signature = 0;
};

}  // namespace Tarkamon
