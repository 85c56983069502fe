// Frame figures: the CPU time of every frame's update (everything but drawing), render (the Render stage: drawing and
// presenting) and the whole frame, kept per scene, with how many frames were presented. Summaries give the median,
// the 99th percentile and the largest of each, so a benchmark and a player's machine report the same numbers.
// Times are the main thread's own CPU time (time spent waiting for the display or sleeping does not count).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Seconds of CPU time used by the calling thread since an arbitrary origin.
double ThreadCpuSeconds();
// Seconds of CPU time used by the whole process (all threads) since it started.
double ProcessCpuSeconds();

struct Spread {
  double p50 = 0, p99 = 0, max = 0;  // seconds
};

struct SceneFrameFigures {
  std::string scene;
  std::int64_t frames = 0;
  std::int64_t presented = 0;
  Spread update, render, frame;
};

class FrameStats {
 public:
  void Record(const std::string& scene, double updateSeconds, double renderSeconds, double frameSeconds,
              bool presented);
  // One entry per scene, in the order the scenes first ran.
  std::vector<SceneFrameFigures> Summaries() const;
  std::int64_t Frames() const;
  void Clear();
  // A table in milliseconds, one line per scene.
  static std::string Format(const std::vector<SceneFrameFigures>& figures);

 private:
  struct Samples {
    std::string scene;
    std::int64_t frames = 0, presented = 0;
    std::vector<float> update, render, frame;
    double maxUpdate = 0, maxRender = 0, maxFrame = 0;
  };
  std::vector<Samples> scenes;
  size_t last = 0;
};

}  // namespace engine
