#include "engine/input/event_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/time.hpp"

namespace engine {
namespace {

Weak<EventSystem> current;

constexpr double kDoubleClickSeconds = 0.3;

struct RayWalk {
  Vec2 screen;
  const Camera* camera;
  std::vector<RaycastResult>& interface;
  std::vector<std::pair<int, RaycastResult>> world;

  void Visit(Node& node, bool allowed) {
    if (!node.ActiveInHierarchy() || node.DestroyRequested()) return;
    const auto& components = node.Components();
    for (const auto& c : components) {
      Component* comp = c.get();
      if (!comp->IsActiveAndEnabled()) continue;
      if (auto* group = dynamic_cast<RaycastGroup*>(comp))
        allowed = (group->IgnoreParentGroups() ? true : allowed) && group->BlocksRaycasts();
      if (auto* filter = dynamic_cast<RaycastFilter*>(comp))
        if (!filter->IsRaycastLocationValid(screen, camera)) return;  // nothing below a mask outside it is hit
    }
    if (allowed) {
      for (const auto& c : components) {
        Component* comp = c.get();
        if (!comp->IsActiveAndEnabled()) continue;
        auto* target = dynamic_cast<RaycastTarget*>(comp);
        if (!target || !target->AcceptsRaycasts()) continue;
        if (target->RaycastInWorld()) {
          if (!camera || !target->RaycastHit(screen, camera)) continue;
          RaycastResult r{&node, comp, screen, camera->ScreenToWorldPoint(screen), camera, true};
          world.emplace_back(target->RaycastSortingOrder(), r);
        } else if (target->RaycastHit(screen, nullptr)) {
          interface.push_back({&node, comp, screen, Vec3(screen), nullptr, false});
        }
      }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.GetChild(i), allowed);
  }
};

}  // namespace

EventSystem* EventSystem::Current() { return current.Get(); }

void EventSystem::OnEnable() {
  current = this;
  if (auto* engine = Engine::TryCurrent())
    stageId = engine->AddStageCallback(Stage::EarlyUpdate, [self = Weak<EventSystem>(this)] {
      if (EventSystem* es = self.Get(); es && es->IsActiveAndEnabled()) es->Process();
    });
}

void EventSystem::OnDisable() {
  if (auto* engine = Engine::TryCurrent(); engine && stageId) engine->RemoveStageCallback(stageId);
  stageId = 0;
  if (current.Get() == this) current.Reset();
  // Presses in progress end without clicks; drags end.
  for (auto& [id, data] : pointers)
    if (data.dragging) Execute(data.pointerDrag.Get(), &IEndDragHandler::OnEndDrag, data);
  pointers.clear();
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) const {
  out.clear();
  if (!Finite(screen)) return;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  RayWalk walk{screen, Camera::Main(), out, {}};
  for (const Scene* scene :
       {static_cast<const Scene*>(engine->ActiveScene()), &static_cast<const Scene&>(engine->PersistentScene())}) {
    if (!scene) continue;
    for (size_t i = 0; i < scene->Roots().size(); ++i) walk.Visit(*scene->Roots()[i], true);
  }
  std::reverse(out.begin(), out.end());
  std::reverse(walk.world.begin(), walk.world.end());  // later in the tree is on top among equal orders
  std::stable_sort(walk.world.begin(), walk.world.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [order, r] : walk.world) out.push_back(r);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
  std::vector<RaycastResult> out;
  RaycastAll(screen, out);
  return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  Vec2 p;
  if (pointerId < 0) {
    p = Input::MousePosition();
  } else {
    auto it = pointers.find(pointerId);
    if (it == pointers.end()) return false;
    p = it->second.position;
  }
  RaycastAll(p, scratch);
  return !scratch.empty() && !scratch.front().world;
}

void EventSystem::SetSelectedGameObject(Node* node) {
  Node* previous = selected.Get();
  if (previous == node) return;
  selected.Reset(node);
  if (previous) Execute(previous, &IDeselectHandler::OnDeselect);
  if (node) Execute(node, &ISelectHandler::OnSelect);
}

void EventSystem::Process() {
  const std::vector<Touch> touches(Input::Touches().begin(), Input::Touches().end());
  for (const Touch& touch : touches) {
    ProcessTouch(touch);
    if (!IsActiveAndEnabled()) return;  // a handler switched us off
  }
  // Pointers whose touch vanished without an end (input reset) are forgotten.
  std::erase_if(pointers, [&](auto& entry) {
    return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == entry.first; });
  });
  ProcessScroll();
}

void EventSystem::ProcessTouch(const Touch& touch) {
  // Handlers get a copy: one of them may switch the event system off, which forgets every pointer.
  PointerEventData data = touch.phase == TouchPhase::Began ? PointerEventData{} : pointers[touch.fingerId];
  data.pointerId = touch.fingerId;
  data.position = touch.position;
  data.delta = touch.phase == TouchPhase::Began ? Vec2{} : touch.deltaPosition;
  data.scrollDelta = {};
  RaycastAll(touch.position, scratch);
  data.pointerCurrentRaycast = scratch.empty() ? RaycastResult{} : scratch.front();
  Node* over = data.pointerCurrentRaycast.node;
  data.pointerEnter = over;
  data.enterEventCamera = data.pointerCurrentRaycast.camera;

  if (touch.phase == TouchPhase::Began) {
    // The last press's node is kept across presses, for double clicks.
    if (auto it = pointers.find(touch.fingerId); it != pointers.end()) {
      data.lastPress = it->second.lastPress;
      data.clickTime = it->second.clickTime;
      data.clickCount = it->second.clickCount;
    }
    ProcessPress(data, over);
  }
  if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
    ProcessRelease(data, over);
    pointers.erase(touch.fingerId);
    return;
  }
  ProcessDrag(data);
  if (IsActiveAndEnabled()) pointers[touch.fingerId] = data;
}

void EventSystem::ProcessPress(PointerEventData& data, Node* over) {
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.pressEventCamera = data.pointerCurrentRaycast.camera;

  // A press elsewhere ends the selection (an input field loses its focus).
  if (Node* sel = selected.Get(); sel && GetEventHandler<IDeselectHandler>(over) != sel) SetSelectedGameObject(nullptr);

  Node* pressed = ExecuteHierarchy(over, &IPointerDownHandler::OnPointerDown, data);
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over);
  const double now = Time::UnscaledTime();
  if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kDoubleClickSeconds)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = over;
  data.lastPress = pressed;
  Node* drag = GetEventHandler<IDragHandler>(over);
  data.pointerDrag = drag;
  if (drag) Execute(drag, &IInitializePotentialDragHandler::OnInitializePotentialDrag, data);
}

void EventSystem::ProcessRelease(PointerEventData& data, Node* over) {
  Node* press = data.pointerPress.Get();
  if (press) Execute(press, &IPointerUpHandler::OnPointerUp, data);
  Node* clickHandler = GetEventHandler<IPointerClickHandler>(over);
  if (press && press == clickHandler && data.eligibleForClick)
    Execute(press, &IPointerClickHandler::OnPointerClick, data);
  if (Node* drag = data.pointerDrag.Get(); drag && data.dragging) Execute(drag, &IEndDragHandler::OnEndDrag, data);
  data.eligibleForClick = false;
  data.pointerPress.Reset();
  data.rawPointerPress.Reset();
  data.dragging = false;
  data.pointerDrag.Reset();
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  Node* drag = data.pointerDrag.Get();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const Vec2 moved = data.position - data.pressPosition;
    const bool past =
        !data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= pixelDragThreshold * pixelDragThreshold;
    if (!past) return;
    Execute(drag, &IBeginDragHandler::OnBeginDrag, data);
    data.dragging = true;
  }
  if (Node* press = data.pointerPress.Get(); press && press != data.pointerDrag.Get()) {
    Execute(press, &IPointerUpHandler::OnPointerUp, data);
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  if (Node* d = data.pointerDrag.Get()) Execute(d, &IDragHandler::OnDrag, data);
}

void EventSystem::ProcessScroll() {
  const Vec2 scroll = Input::MouseScrollDelta();
  if (scroll == Vec2{}) return;
  PointerEventData data;
  data.pointerId = -1;
  data.position = Input::MousePosition();
  data.scrollDelta = scroll;
  RaycastAll(data.position, scratch);
  data.pointerCurrentRaycast = scratch.empty() ? RaycastResult{} : scratch.front();
  ExecuteHierarchy(data.pointerCurrentRaycast.node, &IScrollHandler::OnScroll, data);
}

}  // namespace engine
