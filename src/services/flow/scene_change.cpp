#include "services/flow/scene_change.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/raster_ahead.hpp"

namespace Tarkamon::flow {

bool Go(const std::string& scene) {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e && e->LoadScene(scene);
}

std::shared_ptr<engine::AsyncOperation> GoAsync(const std::string& scene, bool allowActivation) {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  // The scene's pictures are made on worker threads while this one still shows.
  if (e->HasScene(scene)) engine::raster_ahead::StartFor(scene);
  return e->LoadSceneAsync(scene, allowActivation);
}

bool Reload() {
  engine::Engine* e = engine::Engine::TryCurrent();
  engine::Scene* active = e ? e->ActiveScene() : nullptr;
  return active && e->LoadScene(std::string(active->Name()));
}

}  // namespace Tarkamon::flow
