// Lets a vertical list inside a pager page share drags with the pager: a drag that starts mostly sideways goes to
// the pager, one that starts up or down goes to the list, and a list drag that turns sideways (its sideways step
// more than switchThreshold times its vertical one) is handed over to the pager for the rest of the gesture.
//
// It sits on the list's node, added after its ScrollRect: the event system calls both in that order, and the list
// ignores the rest of a drag once its drag is ended here, so the hand-over holds.
#pragma once

#include "engine/core/component.hpp"
#include "engine/input/event_handlers.hpp"

namespace engine {
class ScrollRect;
}

namespace Tarkamon {

class MenuSlider;

class DragRedirector : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  MenuSlider* menuSlider = nullptr;
  engine::ScrollRect* myScrollRect = nullptr;
  float switchThreshold = 1.5f;

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  bool IsHorizontalDrag() const { return isHorizontalDrag; }
  bool Active() const { return active; }

 protected:
  void Start() override;

 private:
  bool isHorizontalDrag = false;
  bool active = false;
};

}  // namespace Tarkamon
