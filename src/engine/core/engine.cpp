#include "engine/core/engine.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

#include "engine/core/main_thread.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"

namespace engine {
namespace {
Engine* current = nullptr;
}

Engine::Engine() : persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
  assert(!current && "only one Engine may exist at a time: destroy the previous one first");
  if (int stale = main_thread::Discard(); stale > 0)
    log::Warning("{} piece(s) of work posted for an earlier engine dropped", stale);
  current = this;
  persistent->loaded = true;
  main_thread::BindToCurrentThread();
  Time::Reset();
}

Engine::~Engine() {
  tearingDown = true;
  if (active) active->DestroyAll();
  persistent->DestroyAll();
  active.reset();
  persistent.reset();
  main_thread::Drain();
  current = nullptr;
}

Engine& Engine::Current() {
  assert(current && "no Engine exists: create an engine::Engine (tests: use the EngineHarness fixture)");
  return *current;
}

Engine* Engine::TryCurrent() { return current; }

// --- Frames ----------------------------------------------------------------------------------------------------

void Engine::Step() {
  const bool measure = statsEnabled;
  const double start = measure ? ThreadCpuSeconds() : 0;
  // The scene the frame belongs to is the one it started in (a load at its end counts for the next).
  const std::string scene = measure && active ? active->Name() : std::string();
  inFrame = true;
  presentedThisFrame = false;
  Time::BeginFrame();
  main_thread::Drain();
  RunStage(Stage::EarlyUpdate);
  RunStarts();
  RunUpdates(false);
  RunStage(Stage::Coroutines);
  RunStage(Stage::Tweens);
  RunUpdates(true);
  const double renderStart = measure ? ThreadCpuSeconds() : 0;
  RunStage(Stage::Render);
  const double renderEnd = measure ? ThreadCpuSeconds() : 0;
  EndOfFrame();
  inFrame = false;
  lastFramePresented = presentedThisFrame;
  if (measure) {
    const double end = ThreadCpuSeconds();
    const double render = renderEnd - renderStart;
    frameStats.Record(scene, end - start - render, render, end - start, presentedThisFrame);
  }
}

void Engine::SetFrameWaiter(FrameWaiter waiter) { frameWaiter = std::move(waiter); }

void Engine::Run(int targetFps) {
  using clock = std::chrono::steady_clock;
  const auto frame =
      targetFps > 0 ? std::chrono::nanoseconds(1'000'000'000LL / targetFps) : std::chrono::nanoseconds(0);
  auto next = clock::now();
  while (!quitRequested) {
    Step();
    if (frame.count() > 0 && !quitRequested) WaitForNextFrame(next, frame);
  }
}

void Engine::WaitForNextFrame(std::chrono::steady_clock::time_point& next, std::chrono::nanoseconds period) {
  using clock = std::chrono::steady_clock;
  next += period;
  auto now = clock::now();
  if (next <= now) {
    next = now;  // fell behind: do not try to catch up with a burst of frames
  } else if (lastFramePresented) {
    std::this_thread::sleep_until(next);
  } else {
    // Nothing changed on screen: whatever comes first, the next tick or something to react to.
    const bool woken = frameWaiter ? frameWaiter(next) : main_thread::WaitForWork(next);
    if (woken) next = clock::now();
  }
}

void Engine::DeliverApplicationQuit() {
  if (quitDelivered) return;
  quitDelivered = true;
  ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
}

void Engine::SetApplicationPaused(bool value) {
  if (paused == value) return;
  paused = value;
  ForEachComponent([value](Component* c) { c->OnApplicationPause(value); });
}

void Engine::SetApplicationFocused(bool focused) {
  ForEachComponent([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::ForEachComponent(const std::function<void(Component*)>& fn) {
  const size_t n = registry.size();
  for (size_t i = 0; i < n && i < registry.size(); ++i)
    if (Component* c = registry[i]; c && c->awakened && !c->destroyRequested) fn(c);
}

int Engine::AddStageCallback(Stage stage, std::function<void()> callback) {
  stages.push_back({nextStageId, stage, std::move(callback)});
  return nextStageId++;
}

void Engine::RemoveStageCallback(int id) {
  for (auto& s : stages)
    if (s.id == id) s.fn = nullptr;  // erased after the walk; a callback may remove itself
}

void Engine::RunStage(Stage stage) {
  const size_t n = stages.size();
  for (size_t i = 0; i < n && i < stages.size(); ++i)
    if (stages[i].stage == stage && stages[i].fn) {
      auto fn = stages[i].fn;  // the callback may add stages and reallocate the list
      fn();
    }
  std::erase_if(stages, [](const StageCallback& s) { return !s.fn; });
}

void Engine::RunStarts() {
  // Start runs once, before the component's first Update; starts queued by a Start wait for the next frame.
  std::vector<Component*> batch;
  batch.swap(pendingStart);
  for (Component* c : batch) {
    if (!c || c->started || c->destroyRequested) continue;
    if (!c->IsActiveAndEnabled()) {
      pendingStart.push_back(c);  // re-queued when enabled again; keep it
      continue;
    }
    c->started = true;
    try {
      c->Start();
    } catch (const std::exception& e) {
      log::Error("Start of a component on '{}' failed: {}", c->node->Name(), e.what());
    }
  }
}

void Engine::RunUpdates(bool late) {
  const size_t n = registry.size();
  for (size_t i = 0; i < n && i < registry.size(); ++i) {
    Component* c = registry[i];
    if (!c || !c->started || !c->enabledState || c->destroyRequested) continue;
    try {
      if (late)
        c->LateUpdate();
      else
        c->Update();
    } catch (const std::exception& e) {
      log::Error("Update of a component on '{}' failed: {}", c->node->Name(), e.what());
    }
  }
}

void Engine::QueueStart(Component* c) {
  if (std::find(pendingStart.begin(), pendingStart.end(), c) == pendingStart.end()) pendingStart.push_back(c);
}

void Engine::Register(Component* c) {
  c->registryIndex = static_cast<int>(registry.size());
  registry.push_back(c);
}

void Engine::Unregister(Component* c) {
  if (c->registryIndex >= 0 && static_cast<size_t>(c->registryIndex) < registry.size() &&
      registry[static_cast<size_t>(c->registryIndex)] == c) {
    registry[static_cast<size_t>(c->registryIndex)] = nullptr;
    ++freeSlots;
  }
  c->registryIndex = -1;
  std::replace(pendingStart.begin(), pendingStart.end(), c, static_cast<Component*>(nullptr));
}

// --- End of frame ------------------------------------------------------------------------------------------------

void Engine::EndOfFrame() {
  double now = Time::TimeSeconds();
  for (size_t i = 0; i < delayedDestroy.size();) {
    if (delayedDestroy[i].due <= now) {
      if (*delayedDestroy[i].life) Destroy(delayedDestroy[i].object);
      delayedDestroy.erase(delayedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Destroy hooks may request more destruction; drain until quiet.
  while (!pendingDestroy.empty()) {
    auto batch = std::move(pendingDestroy);
    pendingDestroy.clear();
    for (auto& [life, object] : batch)
      if (*life) DestroyImmediate(object);
  }
  ProcessSceneLoads();
  RunStage(Stage::EndOfFrame);
  // Compact the registry once it is mostly holes; indexes are re-assigned.
  if (freeSlots > 256 && freeSlots * 2 > registry.size()) {
    std::erase(registry, nullptr);
    for (size_t i = 0; i < registry.size(); ++i) registry[i]->registryIndex = static_cast<int>(i);
    freeSlots = 0;
  }
}

void Engine::Destroy(Object* object) {
  ENGINE_ASSERT_MAIN_THREAD("destroys");
  if (!object || !object->Alive()) return;
  if (auto* node = dynamic_cast<Node*>(object)) {
    if (node->destroyRequested) return;
    node->destroyRequested = true;
    // No further Start/Update for anything below it this frame.
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      // Child nodes too: a component added below a node on its way out must not wake up.
      n->destroyRequested = true;
      for (auto& c : n->components) c->destroyRequested = true;
      for (auto& ch : n->children) stack.push_back(ch.get());
    }
  } else if (auto* comp = dynamic_cast<Component*>(object)) {
    if (comp->destroyRequested) return;
    comp->destroyRequested = true;
  }
  pendingDestroy.emplace_back(object->LifeToken(), object);
}

void Engine::Destroy(Object* object, double delaySeconds) {
  if (!object) return;
  if (delaySeconds <= 0) return Destroy(object);
  delayedDestroy.push_back({object->LifeToken(), object, Time::TimeSeconds() + delaySeconds});
}

void Engine::DestroyImmediate(Object* object) {
  ENGINE_ASSERT_MAIN_THREAD("destroys");
  if (!object || !object->Alive()) return;
  if (auto* node = dynamic_cast<Node*>(object)) {
    node->destroyRequested = true;
    node->RunDestroyHooks();
    if (!object->Alive()) return;  // a hook destroyed it already
    std::unique_ptr<Node> owned = node->DetachFromParent();
    owned.reset();
  } else if (auto* comp = dynamic_cast<Component*>(object)) {
    Node* owner = comp->node;
    comp->RunDisable();
    if (comp->awakened && !comp->destroyed) {
      comp->destroyed = true;
      comp->OnDestroy();
    }
    comp->destroyRequested = true;
    auto& list = owner->components;
    auto it = std::find_if(list.begin(), list.end(), [comp](auto& c) { return c.get() == comp; });
    if (it != list.end()) {
      Unregister(comp);
      list.erase(it);
    }
  }
}

// --- Scenes ------------------------------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  for (auto& [n, b] : builders)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  builders.emplace_back(name, std::move(builder));
}

bool Engine::HasScene(const std::string& name) const {
  return std::any_of(builders.begin(), builders.end(), [&](auto& b) { return b.first == name; });
}

bool Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    log::Error("Scene '{}' cannot be loaded: no scene of that name is registered", name);
    return false;
  }
  if (inFrame)
    pendingLoad = name;
  else
    SwapScene(name);
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, bool allowActivation) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  op->allowActivation = allowActivation;
  if (!HasScene(name)) {
    log::Error("Scene '{}' cannot be loaded: no scene of that name is registered", name);
    op->failed = true;
    op->done = true;
    return op;
  }
  asyncLoads.push_back(op);
  return op;
}

void Engine::ProcessSceneLoads() {
  if (!pendingLoad.empty()) {
    std::string name = std::move(pendingLoad);
    pendingLoad.clear();
    SwapScene(name);
  }
  for (size_t i = 0; i < asyncLoads.size();) {
    auto op = asyncLoads[i];
    ++op->framesWaited;
    // Loading itself is quick here; the visible contract is the 0.9 hold until activation is allowed.
    if (op->progress < 0.9f) op->progress = 0.9f;
    if (op->allowActivation && op->framesWaited > 1) {
      asyncLoads.erase(asyncLoads.begin() + static_cast<std::ptrdiff_t>(i));
      SwapScene(op->sceneName);
      op->progress = 1.f;
      op->done = true;
      op->OnCompleted.Raise(*op);
      continue;
    }
    ++i;
  }
}

void Engine::SwapScene(const std::string& name) {
  SceneBuilder builder;
  for (auto& [n, b] : builders)
    if (n == name) builder = b;
  // A scene change is one frame's work: both halves are logged (debug level), so a slow change can be read apart.
  const double start = ThreadCpuSeconds();
  if (active) active->DestroyAll();
  const double destroyed = ThreadCpuSeconds();
  active = std::make_unique<Scene>(name);
  active->loaded = true;
  try {
    builder(*active);
  } catch (const std::exception& e) {
    log::Error("Building scene '{}' failed: {}", name, e.what());
  }
  const double built = ThreadCpuSeconds();
  OnSceneLoaded.Raise(*active);
  log::Debug("Scene '{}' loaded: the last one ended in {:.1f} ms, this one built in {:.1f} ms, its listeners {:.1f} ms",
             name, (destroyed - start) * 1e3, (built - destroyed) * 1e3, (ThreadCpuSeconds() - built) * 1e3);
}

Scene& Engine::SceneForNewRoots() {
  if (!active) {
    active = std::make_unique<Scene>("Untitled");
    active->loaded = true;
  }
  return *active;
}

void Engine::DontDestroyOnLoad(Node* node) {
  if (!node) return;
  Node* root = node->Root();
  if (root->scene == persistent.get()) return;
  Scene* from = root->scene;
  std::unique_ptr<Node> owned = from->Release(root);
  if (owned) persistent->Adopt(std::move(owned));
}

Node* CreateNode(std::string name) { return Engine::Current().SceneForNewRoots().CreateRoot(std::move(name)); }

}  // namespace engine
