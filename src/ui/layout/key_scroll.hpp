// Keyboard scrolling of a vertical scroll view: arrows step, PageUp/PageDown move most of a view, Home/End go to
// the ends. Call it from the owner's Update while the view has the keys.
#pragma once

namespace engine {
class ScrollRect;
}

namespace Tarkamon::layout {

void ScrollByKeys(engine::ScrollRect& scroll);

}  // namespace Tarkamon::layout
