#include "engine/ui/layout_element.hpp"

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/canvas_update.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {
namespace LayoutUtility {
namespace {

float Property(const RectTransform* rect, float (ILayoutElement::*get)() const) {
  if (!rect || !rect->GetNode()) return 0;
  float value = 0;
  int best = INT_MIN;
  for (const auto& c : rect->GetNode()->Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    auto* e = dynamic_cast<const ILayoutElement*>(c.get());
    if (!e) continue;
    const int priority = e->LayoutPriority();
    if (priority < best) continue;
    const float v = (e->*get)();
    if (!(v >= 0)) continue;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  }
  return value;
}

}  // namespace

float GetMinWidth(const RectTransform* rect) { return Property(rect, &ILayoutElement::MinWidth); }
float GetMinHeight(const RectTransform* rect) { return Property(rect, &ILayoutElement::MinHeight); }
float GetPreferredWidth(const RectTransform* rect) {
  return std::max(GetMinWidth(rect), Property(rect, &ILayoutElement::PreferredWidth));
}
float GetPreferredHeight(const RectTransform* rect) {
  return std::max(GetMinHeight(rect), Property(rect, &ILayoutElement::PreferredHeight));
}

bool IgnoresLayout(const RectTransform* rect) {
  if (!rect || !rect->GetNode()) return true;
  for (const auto& c : rect->GetNode()->Components())
    if (c->IsActiveAndEnabled())
      if (auto* i = dynamic_cast<const ILayoutIgnorer*>(c.get()); i && i->IgnoreLayout()) return true;
  return false;
}

}  // namespace LayoutUtility

namespace LayoutRebuilder {
namespace {

std::vector<Weak<RectTransform>>& Pending() {
  static std::vector<Weak<RectTransform>> pending;
  return pending;
}

std::vector<ILayoutController*> Controllers(Node* node) {
  std::vector<ILayoutController*> self, others;
  for (const auto& c : node->Components())
    if (c->IsActiveAndEnabled())
      if (auto* lc = dynamic_cast<ILayoutController*>(c.get())) (lc->SelfController() ? self : others).push_back(lc);
  self.insert(self.end(), others.begin(), others.end());
  return self;
}

void Perform(Node* node, const std::function<void(ILayoutController*)>& action) {
  if (!node || !node->ActiveInHierarchy()) return;
  auto controllers = Controllers(node);
  if (controllers.empty()) return;
  for (ILayoutController* lc : controllers) action(lc);
  for (size_t i = 0; i < node->ChildCount(); ++i) Perform(node->GetChild(i), action);
}

Node* OutermostRoot(RectTransform* rect) {
  Node* root = rect->GetNode();
  for (Node* n = root ? root->Parent() : nullptr; n; n = n->Parent()) {
    if (Controllers(n).empty()) break;
    root = n;
  }
  return root;
}

void Rebuild(Node* root) {
  Perform(root, [](ILayoutController* c) { c->SetLayoutHorizontal(); });
  Perform(root, [](ILayoutController* c) { c->SetLayoutVertical(); });
}

}  // namespace

void MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  for (auto& w : Pending())
    if (w.Get() == rect) return;
  Pending().push_back(rect);
  ui::EnsureCanvasUpdate();
}

void ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (rect && rect->GetNode()) Rebuild(OutermostRoot(rect));
}

void RebuildPending() {
  // A rebuild may ask for more; those wait for the next pass.
  std::vector<Weak<RectTransform>> batch;
  batch.swap(Pending());
  std::vector<Node*> roots;
  for (auto& w : batch)
    if (RectTransform* rt = w.Get(); rt && rt->GetNode()) {
      Node* root = OutermostRoot(rt);
      if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
  for (Node* root : roots) Rebuild(root);
}

size_t PendingCount() { return Pending().size(); }

}  // namespace LayoutRebuilder
}  // namespace engine
