// Layout sizes of interface elements and the requests to lay a subtree out again.
// - ILayoutElement: a component's say on its node's minimum and preferred size (-1: no say). LayoutElement gives
//   explicit values with priority 1; Text and Image report their content with priority 0.
// - LayoutUtility::GetPreferredWidth/Height: among the active, enabled elements of the highest priority that have
//   a say, the largest value (and never below the minimum); 0 when none has a say.
// - ILayoutController: SetLayoutHorizontal then SetLayoutVertical are called when its subtree is rebuilt.
// - LayoutRebuilder::MarkLayoutForRebuild(rect): the outermost chain of controllers above rect is rebuilt before
//   the next frame is drawn (or at the end of the frame without a renderer); ForceRebuildLayoutImmediate does it
//   now. Controllers run parent first, self-sizing ones before the others on each node; a rebuild descends only
//   through nodes that have controllers.
#pragma once

#include "engine/core/component.hpp"

namespace engine {

class RectTransform;

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float MinWidth() const { return -1; }
  virtual float MinHeight() const { return -1; }
  virtual float PreferredWidth() const { return -1; }
  virtual float PreferredHeight() const { return -1; }
  virtual int LayoutPriority() const { return 0; }
};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool IgnoreLayout() const = 0;
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Self-sizing controllers (they size their own rectangle) run before the others of their node.
  virtual bool SelfController() const { return false; }
};

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  int layoutPriority = 1;

  float MinWidth() const override { return minWidth; }
  float MinHeight() const override { return minHeight; }
  float PreferredWidth() const override { return preferredWidth; }
  float PreferredHeight() const override { return preferredHeight; }
  int LayoutPriority() const override { return layoutPriority; }
  bool IgnoreLayout() const override { return ignoreLayout; }
};

namespace LayoutUtility {
float GetMinWidth(const RectTransform* rect);
float GetMinHeight(const RectTransform* rect);
float GetPreferredWidth(const RectTransform* rect);
float GetPreferredHeight(const RectTransform* rect);
// An active, enabled ILayoutIgnorer on the node says so.
bool IgnoresLayout(const RectTransform* rect);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
void MarkLayoutForRebuild(RectTransform* rect);
void ForceRebuildLayoutImmediate(RectTransform* rect);
// Runs every pending rebuild now (the frame's canvas update calls it).
void RebuildPending();
size_t PendingCount();
}  // namespace LayoutRebuilder

}  // namespace engine
