// A button: a click (press and release over it, no drag taking over) calls its onClick listeners while it is
// interactable.
#pragma once

#include "engine/input/event_handlers.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& data) override;
  // What a click does, without the pointer (keyboard activation, tests of screens).
  void Press();
};

}  // namespace engine
