#include "screens/menu/pager/drag_redirector.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "screens/menu/pager/menu_slider.hpp"

namespace Tarkamon {

void DragRedirector::Start() {
  if (!menuSlider) menuSlider = GetNode()->GetComponentInParent<MenuSlider>();
  if (!myScrollRect) myScrollRect = GetComponent<engine::ScrollRect>();
}

void DragRedirector::OnBeginDrag(engine::PointerEventData& data) {
  active = true;
  if (std::abs(data.delta.x) > std::abs(data.delta.y)) {
    isHorizontalDrag = true;
    // The list began this drag too (it is on the same node): it lets go.
    if (myScrollRect) {
      myScrollRect->OnEndDrag(data);
      myScrollRect->StopMovement();
    }
    if (menuSlider) menuSlider->OnBeginDrag(data);
  } else {
    isHorizontalDrag = false;
    if (myScrollRect) myScrollRect->OnBeginDrag(data);
  }
}

void DragRedirector::OnDrag(engine::PointerEventData& data) {
  if (!active) return;
  if (!isHorizontalDrag) {
    if (myScrollRect && std::abs(data.delta.x) > std::abs(data.delta.y) * switchThreshold) {
      myScrollRect->OnEndDrag(data);
      // The finger now moves the pages: the list stops where it is instead of gliding on.
      myScrollRect->StopMovement();
      isHorizontalDrag = true;
      if (menuSlider) {
        menuSlider->OnBeginDrag(data);
        menuSlider->OnDrag(data);
      }
    } else if (myScrollRect) {
      myScrollRect->OnDrag(data);
    }
    return;
  }
  if (menuSlider) menuSlider->OnDrag(data);
}

void DragRedirector::OnEndDrag(engine::PointerEventData& data) {
  active = false;
  if (isHorizontalDrag) {
    if (menuSlider) menuSlider->OnEndDrag(data);
  } else if (myScrollRect) {
    myScrollRect->OnEndDrag(data);
  }
  isHorizontalDrag = false;
}

}  // namespace Tarkamon
