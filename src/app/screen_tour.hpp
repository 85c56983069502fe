// The screen tour (tarkamon --tour DIR): visits every scene of the game and every view of each scene's view stack
// with a prepared player against the embedded backend, and writes one PNG per screen into DIR, named after the
// scene and the view ("Menu_View_Main.png"). Menu pages are visited by paging. Ends with a one-line summary.
#pragma once

#include <filesystem>

namespace Tarkamon::app {

class Application;

// Runs the tour in place of the frame loop; returns the process exit code (0 when every screen was written).
int RunScreenTour(Application& app, const std::filesystem::path& directory);

}  // namespace Tarkamon::app
