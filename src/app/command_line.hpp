// The client's command line.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/flow/scene_names.hpp"

namespace Tarkamon::app {

struct AppOptions {
  bool headless = false;
  int windowWidth = 540;  // the window (or offscreen surface) in pixels
  int windowHeight = 960;
  int frames = 0;  // 0: until the window is closed or a signal arrives
  std::string screenshot;
  std::string scene = flow::kLoadingScene;  // the start of the run unless another is named
  std::string dataDir;
  std::string configDir;
  std::vector<std::pair<std::string, std::string>> overrides;  // --set key=value, in order
  int fps = 90;                                                // 0: as fast as possible
  std::string tour;         // non-empty: visit every screen and write one PNG each into this directory, then exit
  bool autoplay = false;    // the client plays by itself
  bool frameStats = false;  // print per-scene frame figures at exit
  std::string replay;       // non-empty: play this recording back into the match scene, with no backend
  double replaySpeed = 1;   // times the recorded pace
};

// The options, or the exit code to end with at once (help printed, or a usage error already explained).
std::variant<AppOptions, int> ParseCommandLine(int argc, char** argv);

}  // namespace Tarkamon::app
