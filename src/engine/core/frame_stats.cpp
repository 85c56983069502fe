#include "engine/core/frame_stats.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

// Beyond this many frames of one scene (about three hours at 90 fps) percentiles describe the first ones; counts and
// maxima still cover every frame.
constexpr size_t kMaxSamples = 1'000'000;

double Seconds(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Spread Summarise(std::vector<float> values, double max) {
  Spread s;
  s.max = max;
  if (values.empty()) return s;
  auto at = [&](double q) {
    const size_t k = std::min(values.size() - 1, static_cast<size_t>(std::ceil(q * values.size())) - 1);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return static_cast<double>(values[k]);
  };
  s.p50 = at(0.50);
  s.p99 = at(0.99);
  return s;
}

}  // namespace

double ThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }

void FrameStats::Record(const std::string& scene, double update, double render, double frame, bool presented) {
  if (last >= scenes.size() || scenes[last].scene != scene) {
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const Samples& s) { return s.scene == scene; });
    if (it == scenes.end()) {
      scenes.push_back({});
      scenes.back().scene = scene;
      it = scenes.end() - 1;
    }
    last = static_cast<size_t>(it - scenes.begin());
  }
  Samples& s = scenes[last];
  ++s.frames;
  if (presented) ++s.presented;
  s.maxUpdate = std::max(s.maxUpdate, update);
  s.maxRender = std::max(s.maxRender, render);
  s.maxFrame = std::max(s.maxFrame, frame);
  if (s.frame.size() < kMaxSamples) {
    s.update.push_back(static_cast<float>(update));
    s.render.push_back(static_cast<float>(render));
    s.frame.push_back(static_cast<float>(frame));
  }
}

std::vector<SceneFrameFigures> FrameStats::Summaries() const {
  std::vector<SceneFrameFigures> out;
  for (const Samples& s : scenes) {
    SceneFrameFigures f;
    f.scene = s.scene;
    f.frames = s.frames;
    f.presented = s.presented;
    f.update = Summarise(s.update, s.maxUpdate);
    f.render = Summarise(s.render, s.maxRender);
    f.frame = Summarise(s.frame, s.maxFrame);
    out.push_back(std::move(f));
  }
  return out;
}

std::int64_t FrameStats::Frames() const {
  std::int64_t n = 0;
  for (const Samples& s : scenes) n += s.frames;
  return n;
}

void FrameStats::Clear() {
  scenes.clear();
  last = 0;
}

std::string FrameStats::Format(const std::vector<SceneFrameFigures>& figures) {
  std::string out = fmt::format("{:<20} {:>8} {:>9}  {:>22}  {:>22}  {:>22}\n", "scene", "frames", "presented",
                                "update p50/p99/max ms", "render p50/p99/max ms", "frame p50/p99/max ms");
  auto ms = [](const Spread& s) { return fmt::format("{:.3f}/{:.3f}/{:.3f}", s.p50 * 1e3, s.p99 * 1e3, s.max * 1e3); };
  for (const SceneFrameFigures& f : figures)
    out += fmt::format("{:<20} {:>8} {:>9}  {:>22}  {:>22}  {:>22}\n", f.scene, f.frames, f.presented, ms(f.update),
                       ms(f.render), ms(f.frame));
  return out;
}

}  // namespace engine
