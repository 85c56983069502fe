#include "engine/time/time.hpp"

#include "engine/time/clock.hpp"

namespace engine {

double Time::RealtimeSinceStartup() { return Clock().Now() - startupClock; }

std::chrono::system_clock::time_point Time::UtcNow() { return Clock().UtcNow(); }

void Time::BeginFrame() {
  double now = Clock().Now();
  if (!started) {
    started = true;
    startupClock = lastFrameClock = now;
  }
  double dt = now - lastFrameClock;
  lastFrameClock = now;
  if (dt < 0) dt = 0;
  if (maximumDeltaTime > 0 && dt > maximumDeltaTime) dt = maximumDeltaTime;
  unscaledDeltaTime = dt;
  deltaTime = dt * timeScale;
  unscaledTime += dt;
  gameTime += deltaTime;
  ++frameCount;
}

void Time::Reset() {
  deltaTime = unscaledDeltaTime = gameTime = unscaledTime = 0;
  startupClock = lastFrameClock = Clock().Now();
  started = true;
  frameCount = 0;
  timeScale = 1;
  maximumDeltaTime = 0;
}

}  // namespace engine
