// The match scene "Game": the map under its camera, the interface layer above it and the managers it expects.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::scene {

void RegisterGameScene(engine::Engine& engine);

}  // namespace Tarkamon::scene
