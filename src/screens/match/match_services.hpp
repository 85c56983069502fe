// The pieces of the match scene around the map: the persistent managers the match expects (sound, floating
// texts, the error box, the session, the number counter), made here only when the game has none yet; the cloud
// cover over the map; the tile icons.
#pragma once

namespace engine {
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

}  // namespace Tarkamon::scene
