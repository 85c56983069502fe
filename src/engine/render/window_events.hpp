// How window and application events from SDL reach the engine: close → Quit, minimise/restore and the mobile
// background/foreground events → application pause, focus gained/lost → application focus.
#pragma once

union SDL_Event;

namespace engine {

class Engine;

void DispatchWindowEvent(const SDL_Event& event, Engine& engine);

}  // namespace engine
