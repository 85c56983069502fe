// Whether the window that was opened is on a display a person can see. Without one SDL falls back to its
// offscreen (or dummy) driver, which only a headless run asks for.
#pragma once

namespace Tarkamon::app {

bool WindowIsOnADisplay();

}  // namespace Tarkamon::app
