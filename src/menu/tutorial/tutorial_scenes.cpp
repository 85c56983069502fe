#include "menu/tutorial/tutorial_scenes.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "flow/scene_names.hpp"
#include "ui/theme/placeholder_scene.hpp"

namespace Tarkamon::tutorial {

void RegisterTutorialScenes(engine::Engine& engine) {
  engine.RegisterScene(flow::kTutorialScene, [](engine::Scene& scene) {
    theme::BuildPlaceholderScene(scene, "آموزش", "آموزش بازی");
  });
  engine.RegisterScene(flow::kVideoTutorialScene, [](engine::Scene& scene) {
    theme::BuildPlaceholderScene(scene, "آموزش تصویری", "ویدیوی آموزش");
  });
}

}  // namespace Tarkamon::tutorial
