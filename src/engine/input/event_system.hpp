// The event system: each frame (Stage::EarlyUpdate, while enabled) it reads the touches of Input (the mouse acts as
// touch 0) and the wheel, hit-tests what lies under each pointer, and delivers pointer down / up / click and
// initialise-potential-drag / begin-drag / drag / end-drag to the handlers (event_handlers.hpp), and wheel
// movement to scroll handlers under the mouse.
//
// Hit-testing walks the loaded scenes in drawing order (active scene, then persistent), so the top-most element is
// the one drawn last: interface targets first (top-most first), then world targets through the main camera,
// highest sorting order first. Groups that do not block raycasts hide their subtree from rays; filters (masks)
// limit their subtree to the points they accept.
//
// Delivery follows the familiar rules: the press goes to the nearest node, from the hit node upward, with a down
// handler (else a click handler); a drag starts once the pointer moved pixelDragThreshold units from the press, on
// the nearest node with a drag handler, which then gets the drag events; when that is another node, the press is
// released there and then (pointer up, no click). A click is sent when the release happens over the node that still
// holds the press (handlers that also drag can look at PointerEventData::dragging).
// Every handler component of the chosen node that is active and enabled is called.
#pragma once

#include <map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/input/event_handlers.hpp"
#include "engine/input/pointer_event_data.hpp"
#include "engine/input/raycast.hpp"

namespace engine {

class EventSystem : public Component {
 public:
  float pixelDragThreshold = 10;

  // The event system that was enabled last and still is; nullptr when none.
  static EventSystem* Current();

  // Every element under the screen point, top-most first.
  std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
  void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) const;
  // Whether an interface element (not a world target) is under this pointer (-1: the mouse).
  bool IsPointerOverGameObject(int pointerId = -1) const;

  Node* CurrentSelectedGameObject() const { return selected.Get(); }
  // Deselects the previous selection (IDeselectHandler) and selects this one (ISelectHandler).
  void SetSelectedGameObject(Node* node);

  // One frame of pointer processing (the stage callback calls it).
  void Process();

  // --- Handler lookup and delivery
  template <class H>
  static bool HasHandler(Node* node);
  // The nearest node from start upward with an H, or nullptr.
  template <class H>
  static Node* GetEventHandler(Node* start);
  // Calls fn on every active and enabled H of target; false when it has none.
  template <class H, class... P, class... A>
  static bool Execute(Node* target, void (H::*fn)(P...), A&&... args);
  // Execute on GetEventHandler<H>(start); returns the node that handled it, or nullptr.
  template <class H, class... P, class... A>
  static Node* ExecuteHierarchy(Node* start, void (H::*fn)(P...), A&&... args) {
    Node* target = GetEventHandler<H>(start);
    if (target) Execute(target, fn, args...);
    return target;
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ProcessTouch(const struct Touch& touch);
  void ProcessPress(PointerEventData& data, Node* over);
  void ProcessRelease(PointerEventData& data, Node* over);
  void ProcessDrag(PointerEventData& data);
  void ProcessScroll();

  std::map<int, PointerEventData> pointers;
  Weak<Node> selected;
  int stageId = 0;
  mutable std::vector<RaycastResult> scratch;
};

// --- Template members ----------------------------------------------------------------------------------------------

template <class H>
bool EventSystem::HasHandler(Node* node) {
  if (!node) return false;
  for (const auto& c : node->Components())
    if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

template <class H>
Node* EventSystem::GetEventHandler(Node* start) {
  for (Node* n = start; n; n = n->Parent())
    if (HasHandler<H>(n)) return n;
  return nullptr;
}

template <class H, class... P, class... A>
bool EventSystem::Execute(Node* target, void (H::*fn)(P...), A&&... args) {
  if (!target) return false;
  // The handlers may change the node's components: collect first, and skip any that is gone by its turn.
  std::vector<std::pair<Weak<Component>, H*>> handlers;
  for (const auto& c : target->Components())
    if (c->IsActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(Weak<Component>(c.get()), h);
  for (auto& [weak, h] : handlers)
    if (Component* c = weak.Get(); c && c->IsActiveAndEnabled()) (h->*fn)(args...);
  return !handlers.empty();
}

}  // namespace engine
