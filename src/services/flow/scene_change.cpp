#include "services/flow/scene_change.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"

namespace Tarkamon::flow {

bool Go(const std::string& scene) {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e && e->LoadScene(scene);
}

std::shared_ptr<engine::AsyncOperation> GoAsync(const std::string& scene, bool allowActivation) {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? e->LoadSceneAsync(scene, allowActivation) : nullptr;
}

bool Reload() {
  engine::Engine* e = engine::Engine::TryCurrent();
  engine::Scene* active = e ? e->ActiveScene() : nullptr;
  return active && e->LoadScene(std::string(active->Name()));
}

}  // namespace Tarkamon::flow
