// The frame loop and the owner of all scenes. One Engine exists at a time (tests make their own).
//
// A frame, in order:
//   1. Time::BeginFrame                      5. Stage::Coroutines callbacks (waits that are due resume)
//   2. work posted from other threads runs   6. Stage::Tweens callbacks
//   3. Stage::EarlyUpdate callbacks (input)  7. LateUpdate of components, then Stage::Render callbacks
//   4. Start of new components, then Update  8. end of frame: due delayed destroys, deferred destroys, scene
//                                               loads, Stage::EndOfFrame callbacks
//
// Run holds the target frame rate. A frame in which the renderer presented nothing (nothing visible changed) is
// followed by a wait that ends early when work is posted or (through the renderer's frame waiter) an input event
// arrives, and never lasts longer than one frame period, so updates keep their pace and an idle screen costs little.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/frame_stats.hpp"
#include "engine/core/scene.hpp"

namespace engine {

class Node;
class Component;
class Object;

enum class Stage { EarlyUpdate, Coroutines, Tweens, Render, EndOfFrame };

class Engine {
 public:
  Engine();
  ~Engine();  // destroys every scene (OnDisable/OnDestroy run); does not deliver OnApplicationQuit
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();  // asserts that one exists
  static Engine* TryCurrent();

  // --- Frames
  void Step();  // one frame
  // Runs frames until Quit; sleeps to hold targetFps (0 = as fast as possible).
  void Run(int targetFps);
  // Run's wait after one frame: sleeps until `next` (advanced by one period), or after a frame that presented
  // nothing waits on the frame waiter, which may end it early. For a program that steps frames itself at the app's
  // pace (the journey benchmark). `next` starts as now.
  void WaitForNextFrame(std::chrono::steady_clock::time_point& next, std::chrono::nanoseconds period);
  void Quit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }
  bool InFrame() const { return inFrame; }
  // Delivers OnApplicationQuit to every component (all scenes), once.
  void DeliverApplicationQuit();
  void SetApplicationPaused(bool paused);
  void SetApplicationFocused(bool focused);
  bool ApplicationPaused() const { return paused; }

  // --- Drawing on demand
  // Called by the renderer when this frame was presented; read by the loop to decide how to wait.
  void NotePresented() { presentedThisFrame = true; }
  bool LastFramePresented() const { return lastFramePresented; }
  // Asks for the next frame to be drawn and presented even if nothing visible seems to have changed (the window was
  // exposed, or a picture changed behind the renderer's back). The renderer takes the request with ConsumeRedraw.
  void RequestRedraw() { redrawRequested = true; }
  bool ConsumeRedraw() { return std::exchange(redrawRequested, false); }
  // How the loop waits after a frame that presented nothing: until the deadline, or sooner when there is something to
  // do (true). The default wakes for posted work; the renderer installs one that also wakes for window events.
  using FrameWaiter = std::function<bool(std::chrono::steady_clock::time_point deadline)>;
  void SetFrameWaiter(FrameWaiter waiter);

  // --- Frame figures (off unless enabled; see frame_stats.hpp)
  void EnableFrameStats(bool enabled) { statsEnabled = enabled; }
  bool FrameStatsEnabled() const { return statsEnabled; }
  FrameStats& GetFrameStats() { return frameStats; }

  // Per-frame callbacks of the platform modules (async, tweens, input, renderer). The returned id removes it.
  int AddStageCallback(Stage stage, std::function<void()> callback);
  void RemoveStageCallback(int id);

  // --- Scenes
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  // Replaces the active scene. Outside a frame it happens at once; inside one, at the end of that frame.
  // An unknown name logs an error and changes nothing.
  bool LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool allowActivation = false);
  Scene* ActiveScene() const { return active.get(); }
  Scene& PersistentScene() { return *persistent; }
  // The scene new roots go into when a hook creates them: the active scene (one is created empty on demand).
  Scene& SceneForNewRoots();
  Event<Engine, Scene&> OnSceneLoaded;

  void DontDestroyOnLoad(Node* node);

  // --- Destruction
  void Destroy(Object* object);  // deferred to the end of the frame
  void Destroy(Object* object, double delaySeconds);
  void DestroyImmediate(Object* object);

  // --- Queries
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : registry)
      if (c)
        if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->IsActiveAndEnabled())) out.push_back(t);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : registry)
      if (c)
        if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->IsActiveAndEnabled())) return t;
    return nullptr;
  }
  size_t ComponentCount() const { return registry.size() - freeSlots; }

  // Internal: component bookkeeping used by Node/Component.
  void Register(Component* c);
  void Unregister(Component* c);
  void QueueStart(Component* c);

 private:
  void RunStarts();
  void RunUpdates(bool late);
  void EndOfFrame();
  void ProcessSceneLoads();
  void SwapScene(const std::string& name);
  void RunStage(Stage stage);
  void ForEachComponent(const std::function<void(Component*)>& fn);

  struct StageCallback {
    int id;
    Stage stage;
    std::function<void()> fn;
  };
  struct Delayed {
    std::shared_ptr<bool> life;
    Object* object;
    double due;
  };

  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  std::vector<std::pair<std::string, SceneBuilder>> builders;
  std::vector<Component*> registry;
  size_t freeSlots = 0;
  std::vector<Component*> pendingStart;
  std::vector<std::pair<std::shared_ptr<bool>, Object*>> pendingDestroy;
  std::vector<Delayed> delayedDestroy;
  std::vector<StageCallback> stages;
  int nextStageId = 1;
  std::string pendingLoad;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;
  bool inFrame = false, quitRequested = false, quitDelivered = false, paused = false, tearingDown = false;
  bool presentedThisFrame = false, lastFramePresented = true, redrawRequested = false, statsEnabled = false;
  FrameWaiter frameWaiter;
  FrameStats frameStats;
  double renderStageSeconds = 0;
};

// Free functions with the engine's usual names.
inline void Destroy(Object* object) { Engine::Current().Destroy(object); }
inline void Destroy(Object* object, double delaySeconds) { Engine::Current().Destroy(object, delaySeconds); }
inline void DontDestroyOnLoad(Node* node) { Engine::Current().DontDestroyOnLoad(node); }
// A new root node in the active scene.
Node* CreateNode(std::string name);

}  // namespace engine
