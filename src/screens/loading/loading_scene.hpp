// The "Loading" scene, the first one the application opens: the game's name over a row of hex tiles, the current
// step's description, the progress bar and percentage, and the device's identifier; its LoadingManager runs the
// start-up sequence.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::startup {

void RegisterLoadingScene(engine::Engine& engine);

}  // namespace Tarkamon::startup
