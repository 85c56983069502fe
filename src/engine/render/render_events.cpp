// The window's side of the frame: attaching to the engine, the event pump, and the wait between frames that
// present nothing.
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>

#include "engine/core/engine.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"
#include "engine/render/window_events.hpp"

namespace engine {
namespace {

std::atomic<Uint32> wakeEvent{0};
std::atomic<bool> waitingInSdl{false};

// Posted work wakes a loop blocked in SDL's event wait with an event of our own (ignored by everyone).
void WakeSdlWait() {
  const Uint32 type = wakeEvent.load();
  if (type == 0 || !waitingInSdl.load()) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

// Video drivers whose event wait blocks on the display connection; others would poll it every millisecond.
bool BlockingEventWait(const std::string& driver) { return driver == "x11" || driver == "wayland"; }

}  // namespace

void RenderContext::Attach(Engine& engine) {
  assert(!impl->engine && "RenderContext is attached already: Detach first");
  impl->engine = &engine;
  impl->earlyUpdateId = engine.AddStageCallback(Stage::EarlyUpdate, [this, &engine] { PollEvents(engine); });
  impl->renderId = engine.AddStageCallback(Stage::Render, [this, &engine] { RenderFrame(engine); });
  impl->redrawNeeded = true;
  if (BlockingEventWait(impl->videoDriver)) {
    if (wakeEvent.load() == 0) {
      const Uint32 type = SDL_RegisterEvents(1);
      if (type != static_cast<Uint32>(-1)) wakeEvent.store(type);
    }
    main_thread::SetWakeHook(&WakeSdlWait);
    engine.SetFrameWaiter([](std::chrono::steady_clock::time_point deadline) {
      if (main_thread::HasWork()) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      waitingInSdl.store(true);
      // Work posted between the check above and here still pushes its event: the wait returns at once.
      const bool woken = main_thread::HasWork() || SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count())) == 1;
      waitingInSdl.store(false);
      return woken;
    });
  }
}

void RenderContext::Detach() {
  // An engine destroyed first took its callbacks with it.
  if (impl->engine && Engine::TryCurrent() == impl->engine) {
    impl->engine->RemoveStageCallback(impl->earlyUpdateId);
    impl->engine->RemoveStageCallback(impl->renderId);
    if (BlockingEventWait(impl->videoDriver)) {
      impl->engine->SetFrameWaiter(nullptr);
      main_thread::SetWakeHook(nullptr);
    }
  }
  impl->engine = nullptr;
}

void RenderContext::PollEvents(Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type != 0 && event.type == wakeEvent.load()) continue;
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        // The window's picture may be gone or of the wrong size: draw it again even though nothing changed.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          impl->redrawNeeded = true;
          break;
        default:
          break;
      }
    } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
      impl->redrawNeeded = true;
    }
    DispatchWindowEvent(event, engine);
    const size_t n = impl->listeners.size();
    for (size_t i = 0; i < n && i < impl->listeners.size(); ++i)
      if (impl->listeners[i].fn) {
        auto fn = impl->listeners[i].fn;  // the listener may add listeners and reallocate the list
        fn(event);
      }
    std::erase_if(impl->listeners, [](const Impl::Listener& l) { return !l.fn; });
  }
}

int RenderContext::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  impl->listeners.push_back({impl->nextListenerId, std::move(listener)});
  return impl->nextListenerId++;
}

void RenderContext::RemoveEventListener(int id) {
  for (auto& l : impl->listeners)
    if (l.id == id) l.fn = nullptr;
}

}  // namespace engine
