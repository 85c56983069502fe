// Frame time as the game sees it. Values are sampled once per frame by the loop (BeginFrame), so every component
// of a frame sees the same numbers. Game time is scaled by TimeScale; unscaled time is not; real time is read from
// the clock at the moment of the call.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Time {
 public:
  static float DeltaTime() { return static_cast<float>(deltaTime); }
  static float UnscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime); }
  static double TimeSeconds() { return gameTime; }       // game time at the start of this frame
  static double UnscaledTime() { return unscaledTime; }  // unscaled time at the start of this frame
  static double RealtimeSinceStartup();
  static std::chrono::system_clock::time_point UtcNow();
  static std::int64_t FrameCount() { return frameCount; }

  static float TimeScale() { return timeScale; }
  static void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
  // Caps one frame's delta (a long stall must not make the game jump); 0 = no cap.
  static void SetMaximumDeltaTime(double seconds) { maximumDeltaTime = seconds; }

  // Driven by the frame loop.
  static void BeginFrame();
  // Back to the start: time 0, frame 0, scale 1; the clock's current reading becomes start-up.
  static void Reset();

 private:
  static inline double deltaTime = 0, unscaledDeltaTime = 0, gameTime = 0, unscaledTime = 0;
  static inline double lastFrameClock = 0, startupClock = 0, maximumDeltaTime = 0;
  static inline bool started = false;
  static inline std::int64_t frameCount = 0;
  static inline float timeScale = 1;
};

}  // namespace engine
