#include "scenes/loading/loading_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "scenes/loading/loading_placeholder.hpp"

namespace Tarkamon::scenes {

void RegisterLoadingScene(engine::Engine& engine) {
  engine.RegisterScene(kLoadingScene, [](engine::Scene& scene) {
    engine::Node* root = scene.CreateRoot("LoadingScreen");
    root->AddComponent<LoadingPlaceholder>();
  });
}

}  // namespace Tarkamon::scenes
