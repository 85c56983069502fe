#include "engine/render/window_events.hpp"

#include <SDL2/SDL.h>

#include "engine/core/engine.hpp"

namespace engine {

void DispatchWindowEvent(const SDL_Event& event, Engine& engine) {
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      engine.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      engine.SetApplicationPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine.SetApplicationPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          engine.SetApplicationPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          engine.SetApplicationPaused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine.SetApplicationFocused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          engine.SetApplicationFocused(false);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace engine
