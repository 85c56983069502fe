// The client from start to exit: files and logging, configuration and stored settings, the window, the scenes and
// the frame loop, then an orderly shutdown (OnApplicationQuit to every component, scenes torn down, window closed).
// Returns the process exit code: 0 after a clean run (including window close and SIGINT/SIGTERM), 1 when the
// window cannot be opened (also when there is no display and --headless was not given) or the requested screenshot
// was not written, 2 for an unknown start scene.
#pragma once

#include "app/command_line.hpp"

namespace Tarkamon::app {

int RunApplication(const AppOptions& options);

}  // namespace Tarkamon::app
