// A fresh engine on a virtual clock. Step frames of a chosen length; behaviour over seconds takes microseconds.
#pragma once

#include <chrono>
#include <functional>

#include "engine/core/engine.hpp"
#include "engine/time/clock.hpp"

namespace testing_support {

class EngineHarness {
 public:
  explicit EngineHarness(double frameSeconds = 1.0 / 60);
  ~EngineHarness();
  EngineHarness(const EngineHarness&) = delete;
  EngineHarness& operator=(const EngineHarness&) = delete;

  engine::Engine& Engine() { return *engine; }
  engine::VirtualClock& Clock() { return clock; }

  // Real time each frame also takes, for tests whose frames drive a real socket: a frame that draws nothing costs
  // microseconds, far less than the loopback network needs, so without pacing virtual seconds outrun the network.
  void SetRealPacing(std::chrono::microseconds perFrame) { pacing = perFrame; }

  // Advances the clock by dt (default: the harness's frame length) and runs one frame.
  void Step(double dt = -1);
  void RunFrames(int n, double dt = -1);
  // Runs frames until `seconds` of virtual time have passed.
  void RunSeconds(double seconds, double dt = -1);
  // Runs frames until pred() holds; false when maxFrames ran out first. For real sockets, realSleepMs lets
  // other threads make progress between frames while the virtual clock still advances by dt.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 10000, double dt = -1, int realSleepMs = 0);

 private:
  engine::VirtualClock clock;
  double frame;
  std::chrono::microseconds pacing{0};
  engine::Engine* engine = nullptr;
};

}  // namespace testing_support
