#include "menu/menu_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "flow/scene_names.hpp"
#include "ui/theme/placeholder_scene.hpp"

namespace Tarkamon::menu {

void RegisterMenuScene(engine::Engine& engine) {
  engine.RegisterScene(flow::kMenuScene, [](engine::Scene& scene) {
    theme::BuildPlaceholderScene(scene, "منوی اصلی", "اینجا منوی اصلی بازی است");
  });
}

}  // namespace Tarkamon::menu
