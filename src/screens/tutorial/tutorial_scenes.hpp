// The tutorial scenes: "Tuturial", the scripted walkthrough with the mascot, and "tut", the video walkthrough.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::tutorial {

void RegisterTutorialScenes(engine::Engine& engine);

}  // namespace Tarkamon::tutorial
