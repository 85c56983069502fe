#include "scene/match/game_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_factory.hpp"
#include "flow/scene_names.hpp"
#include "scene/match/match_panels.hpp"
#include "ui/theme/placeholder_scene.hpp"

namespace Tarkamon::scene {

void RegisterGameScene(engine::Engine& engine) {
  engine.RegisterScene(flow::kGameScene, [](engine::Scene& scene) {
    theme::BuildPlaceholderScene(scene, "مسابقه", "نقشهٔ مسابقه");
    BuildMatchPanels(engine::ui::CreateCanvas("MatchCanvas"));
  });
}

}  // namespace Tarkamon::scene
