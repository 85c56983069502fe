// One pointer's event as handlers receive it: where it is, how far it moved since the previous event, where and
// on what it was pressed, the camera of the press (null for interface presses), and what is being dragged.
// The nodes are weak: they read as null once destroyed.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/input/raycast.hpp"

namespace engine {

class PointerEventData {
 public:
  enum class InputButton { Left, Right, Middle };

  int pointerId = 0;
  InputButton button = InputButton::Left;
  Vec2 position;       // screen point
  Vec2 delta;          // since the previous event of this pointer
  Vec2 pressPosition;  // where it went down
  Vec2 scrollDelta;    // wheel events
  double clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Weak<Node> pointerEnter;     // what is under the pointer now
  Weak<Node> pointerPress;     // the object that took the press (down handler, else click handler)
  Weak<Node> rawPointerPress;  // the object hit at the press
  Weak<Node> lastPress;
  Weak<Node> pointerDrag;  // the object with the drag handler
  const Camera* pressEventCamera = nullptr;
  const Camera* enterEventCamera = nullptr;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool used = false;
  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x * delta.x + delta.y * delta.y > 0; }
};

}  // namespace engine
