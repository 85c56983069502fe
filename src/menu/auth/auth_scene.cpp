#include "menu/auth/auth_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "flow/scene_names.hpp"
#include "ui/theme/placeholder_scene.hpp"

namespace Tarkamon::auth {

void RegisterAuthScene(engine::Engine& engine) {
  engine.RegisterScene(flow::kAuthScene, [](engine::Scene& scene) {
    theme::BuildPlaceholderScene(scene, "ورود", "صفحهٔ ورود با شماره یا مهمان");
  });
}

}  // namespace Tarkamon::auth
