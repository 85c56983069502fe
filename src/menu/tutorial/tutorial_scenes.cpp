#include "menu/tutorial/tutorial_scenes.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "flow/scene_names.hpp"
#include "menu/tutorial/video_scene.hpp"
#include "menu/tutorial/walkthrough_scene.hpp"

namespace Tarkamon::tutorial {

void RegisterTutorialScenes(engine::Engine& engine) {
  engine.RegisterScene(flow::kTutorialScene, BuildWalkthroughScene);
  engine.RegisterScene(flow::kVideoTutorialScene, BuildVideoWalkthroughScene);
}

}  // namespace Tarkamon::tutorial
