// The one place that loads scenes. Every change of scene goes through these, with a scene the flow in
// scene_flow.hpp chose (or a scene setting, or a name given on the command line), so the whole graph of scenes is
// read in this folder. Without a running engine nothing is loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class AsyncOperation;
}

namespace Tarkamon::flow {

// Replaces the current scene at once. False when the scene is not registered or no engine runs.
bool Go(const std::string& scene);
// Starts loading a scene in the background; until activation is allowed it waits at progress 0.9. Null when no
// engine runs.
std::shared_ptr<engine::AsyncOperation> GoAsync(const std::string& scene, bool allowActivation);
// The pictures `scene` is known to need, asked for through their usual functions (which, called there, only note
// what they would make): made on worker threads when the scene is loaded in the background, also the first time,
// before any build of it was seen. Registered with the scene's builder.
void SetArtAhead(const std::string& scene, std::function<void()> requests);
// Loads the active scene afresh (a scene that sets itself up when it starts, after what it reads has changed).
bool Reload();

}  // namespace Tarkamon::flow
