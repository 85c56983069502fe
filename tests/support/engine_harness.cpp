#include "support/engine_harness.hpp"

#include <chrono>
#include <thread>

#include "engine/time/time.hpp"

namespace testing_support {

EngineHarness::EngineHarness(double frameSeconds) : frame(frameSeconds) {
  engine::SetClock(&clock);
  engine = new engine::Engine();
  engine::Time::Reset();
}

EngineHarness::~EngineHarness() {
  delete engine;
  engine::SetClock(nullptr);
}

void EngineHarness::Step(double dt) {
  if (pacing.count() > 0) std::this_thread::sleep_for(pacing);
  clock.Advance(dt < 0 ? frame : dt);
  engine->Step();
}

void EngineHarness::RunFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void EngineHarness::RunSeconds(double seconds, double dt) {
  double step = dt < 0 ? frame : dt;
  double start = clock.Now();
  while (clock.Now() - start < seconds - 1e-9) Step(step);
}

bool EngineHarness::RunUntil(const std::function<bool()>& pred, int maxFrames, double dt, int realSleepMs) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    if (realSleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(realSleepMs));
    Step(dt);
  }
  return pred();
}

}  // namespace testing_support
