/*
 * Scenes are loaded through the current engine, and the loaders answer false or null when there is
 * none. GoAsync also starts picture work for a registered scene, handing over the function that
 * SetArtAhead stored under the same name, or an empty one if nothing was stored.
 */
#include "services/flow/scene_change.hpp"

#include <map>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/raster_ahead.hpp"

namespace Tarkamon::flow {
namespace {

std::map<std::string, std::function<void()>, std::less<>>& ArtAhead() {
  static std::map<std::string, std::function<void()>, std::less<>> requests;
  return requests;
}

}  // namespace

// Registering the same scene again replaces its earlier function.
void SetArtAhead(const std::string& scene, std::function<void()> requests) { ArtAhead()[scene] = std::move(requests); }

bool Go(const std::string& scene) {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e && e->LoadScene(scene);
}

std::shared_ptr<engine::AsyncOperation> GoAsync(const std::string& scene, bool allowActivation) {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  // The scene's pictures are made on worker threads while this one still shows.
  if (e->HasScene(scene)) {
    auto known = ArtAhead().find(scene);
    engine::raster_ahead::StartFor(scene, known != ArtAhead().end() ? known->second : std::function<void()>());
  }
  return e->LoadSceneAsync(scene, allowActivation);
}

bool Reload() {
  engine::Engine* e = engine::Engine::TryCurrent();
  engine::Scene* active = e ? e->ActiveScene() : nullptr;
  // The name is copied into its own string, so the argument does not depend on the active scene's
  // storage.
  return active && e->LoadScene(std::string(active->Name()));
}

}  // namespace Tarkamon::flow
