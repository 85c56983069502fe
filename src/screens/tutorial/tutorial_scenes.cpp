#include "screens/tutorial/tutorial_scenes.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "screens/tutorial/video_scene.hpp"
#include "screens/tutorial/walkthrough_scene.hpp"
#include "services/flow/scene_names.hpp"

namespace Tarkamon::tutorial {

void RegisterTutorialScenes(engine::Engine& engine) {
  engine.RegisterScene(flow::kTutorialScene, BuildWalkthroughScene);
  engine.RegisterScene(flow::kVideoTutorialScene, BuildVideoWalkthroughScene);
}

}  // namespace Tarkamon::tutorial
