// A scene that only says where the player is: the theme background, a title and a line below it. Used by scenes
// whose screens have not been built yet, so the flow between scenes can be followed end to end.
#pragma once

#include <string_view>

namespace engine {
class Scene;
}

namespace Tarkamon::theme {

void BuildPlaceholderScene(engine::Scene& scene, std::string_view title, std::string_view note);

}  // namespace Tarkamon::theme
