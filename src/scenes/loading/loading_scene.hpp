// The "Loading" scene, the first one the application opens. For now it shows a placeholder: a background, a row
// of hex tiles and a bar that fills over a few seconds. The startup sequence replaces the placeholder later.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::scenes {

inline constexpr const char* kLoadingScene = "Loading";

void RegisterLoadingScene(engine::Engine& engine);

}  // namespace Tarkamon::scenes
