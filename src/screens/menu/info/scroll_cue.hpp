// The cue of a scrolling text: a bar along its edge whose thumb shows how much of the text is in view and
// where, and a fade with an arrow at the bottom while more text lies below. Both are hidden when the text fits, so
// a page that does not scroll does not pretend to.
#pragma once

#include "engine/core/component.hpp"

namespace engine {
class Node;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Tarkamon::menu {

class ScrollCue : public engine::Component {
 public:
  engine::ScrollRect* scroll = nullptr;
  engine::Node* track = nullptr;  // the bar; its child `thumb` moves inside it
  engine::RectTransform* thumb = nullptr;
  engine::Node* moreBelow = nullptr;  // the fade and arrow over the viewport's bottom edge

  // Whether the text is longer than its viewport, and how far down it is scrolled (0 at the top, 1 at the end).
  bool Scrolls() const;
  float Progress() const;

 protected:
  void LateUpdate() override;
};

}  // namespace Tarkamon::menu
