#include "app/command_line.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace Tarkamon::app {

std::variant<AppOptions, int> ParseCommandLine(int argc, char** argv) {
  AppOptions options;
  std::vector<std::string> sets;
  CLI::App cli{"Tarkamon, a two-player quiz game of territory, in Persian", "tarkamon"};
  cli.set_version_flag("--version", std::string("tarkamon ") + TARKAMON_VERSION, "Print the version and exit");
  cli.add_flag("--headless", options.headless,
               "Run without a display: offscreen video, software rendering, no sound device");
  std::string size;
  cli.add_option("--size", size, "Window size in pixels (default 540x960)")
      ->type_name("WIDTHxHEIGHT")
      ->check(
          [](const std::string& v) {
            int w = 0, h = 0;
            char x = 0;
            return std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 64 && h >= 64 &&
                           w <= 8192 && h <= 8192
                       ? std::string()
                       : std::string("expected WIDTHxHEIGHT, each 64 to 8192");
          },
          "");
  cli.add_option("--frames", options.frames, "Stop after this many frames (0: run until closed)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file")->type_name("FILE");
  cli.add_option("--scene", options.scene,
                 "The scene to start with: Loading, Auth, Menu, Game, Tuturial (the scripted walkthrough), tut (the "
                 "video walkthrough), Gallery (the interface kit), GameDemo (a canned match), Preview_* (one "
                 "meta-game page on sample data)")
      ->capture_default_str();
  cli.add_option("--data-dir", options.dataDir,
                 "Directory for settings, logs and analytics (default: $XDG_DATA_HOME/tarkamon, the log in "
                 "$XDG_STATE_HOME/tarkamon)")
      ->type_name("DIR");
  cli.add_option("--config-dir", options.configDir,
                 "Directory holding config.toml (default: $XDG_CONFIG_HOME/tarkamon)")
      ->type_name("DIR");
  cli.add_option("--set", sets, "Override a configuration value (repeatable)")
      ->type_name("KEY=VALUE")
      ->check(
          [](const std::string& s) {
            auto eq = s.find('=');
            return eq == std::string::npos || eq == 0 ? std::string("expected KEY=VALUE") : std::string();
          },
          "");
  cli.add_option("--fps", options.fps, "Target frame rate (0: as fast as possible)")
      ->check(CLI::Range(0, 1000))
      ->capture_default_str();
  cli.add_option("--tour", options.tour, "Visit every screen with a prepared player, write one PNG each into DIR, exit")
      ->type_name("DIR");
  cli.add_flag("--autoplay", options.autoplay,
               "Play by itself: skip the tutorial, sign in as a guest, play matches (for demos and the other seat)");
  cli.add_flag("--frame-stats", options.frameStats,
               "At exit, print per scene the frame count and the p50/p99/max CPU time of update, render and frame");
  cli.add_option("--replay", options.replay, "Play a recorded match back (no backend is started), then stay on it")
      ->type_name("FILE");
  cli.add_option("--replay-speed", options.replaySpeed, "Play the recording this many times faster (default 1)")
      ->check(CLI::Range(0.1, 1000.0));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!size.empty()) {
    char x = 0;
    std::sscanf(size.c_str(), "%d%c%d", &options.windowWidth, &x, &options.windowHeight);
  }
  for (const auto& s : sets) {
    auto eq = s.find('=');
    options.overrides.emplace_back(s.substr(0, eq), s.substr(eq + 1));
  }
  if (!options.replay.empty()) options.scene = "Replay";
  return options;
}

}  // namespace Tarkamon::app
