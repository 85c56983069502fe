// Whether the window that was opened is on a display a person can see. Without one SDL falls back to its
// offscreen (or dummy) driver, which only a headless run asks for.
#pragma once

namespace Tarkamon::app {

bool WindowIsOnADisplay();
// Whether the environment names a display at all (X11, Wayland, or a video driver chosen by hand), checked before
// the video system starts, so a run without one ends before SDL probes for drivers that cannot work.
bool DisplayConfigured();

}  // namespace Tarkamon::app
