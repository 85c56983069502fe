#include "screens/tutorial/tutorial_scenes.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "screens/tutorial/mascot_art.hpp"
#include "screens/tutorial/video_scene.hpp"
#include "screens/tutorial/walkthrough_scene.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_names.hpp"

namespace Tarkamon::tutorial {

void RegisterTutorialScenes(engine::Engine& engine) {
  engine.RegisterScene(flow::kTutorialScene, BuildWalkthroughScene);
  engine.RegisterScene(flow::kVideoTutorialScene, BuildVideoWalkthroughScene);
  // The mascot's pictures are the walkthrough's largest, so even its first build finds them made.
  flow::SetArtAhead(flow::kTutorialScene, [] {
    for (const char* mood : {"happy", "pointing", "thinking", "cheering", "surprised"}) MascotSprite(mood);
  });
}

}  // namespace Tarkamon::tutorial
