// "GameDemo": the match scene with a canned match on it, for looking at the map (--scene GameDemo; the map is the
// configuration value "demo_map", map_3 by default; with "demo_start" = "no" the match stays before its start,
// the whole map framed under the clouds, and "demo_clouds" = "no" lifts the clouds). Registered by the application;
// nothing in the game's own flow loads it.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::scene {

inline constexpr const char* kGameDemoScene = "GameDemo";
void RegisterGameDemoScene(engine::Engine& engine);

}  // namespace Tarkamon::scene
