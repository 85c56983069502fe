// The pieces of the match scene around the map: the persistent managers the match expects (sound, floating
// texts, the error box, the session, the number counter), made here only when the game has none yet; the cloud
// cover over the map; the tile icons; and the developer's demo scene.
#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Tarkamon {
class IconManager;
}

namespace Tarkamon::scene {

void EnsureMatchServices();
// Clouds over the map (a CloudAnim with its clouds), shown until the match starts.
engine::Node* BuildCloudLayer(engine::Node* mapLayer);
// Fills the icon manager from the game's icon list when that has loaded.
void LoadIconsInto(IconManager* icons);

// "GameDemo": the match scene with a canned match on it, for looking at the map (--scene GameDemo; the map is the
// configuration value "demo_map", map_3 by default; with "demo_start" = "no" the match stays before its start,
// the whole map framed under the clouds, and "demo_clouds" = "no" lifts the clouds).
inline constexpr const char* kGameDemoScene = "GameDemo";
void RegisterGameDemoScene(engine::Engine& engine);

}  // namespace Tarkamon::scene
