#include "scene/game/game_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "flow/scene_names.hpp"
#include "ui/theme/placeholder_scene.hpp"

namespace Tarkamon::scene {

void RegisterGameScene(engine::Engine& engine) {
  engine.RegisterScene(flow::kGameScene, [](engine::Scene& scene) {
    theme::BuildPlaceholderScene(scene, "مسابقه", "نقشهٔ مسابقه");
  });
}

}  // namespace Tarkamon::scene
