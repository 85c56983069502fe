// Cost of the tween stage with 1,000 running tweens, against an engine frame with no tweens at all (the
// baseline, measured in the same run). Virtual clock at 90 frames a second; every tween is endless, so the
// count stays at 1,000 however long the benchmark runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/time/clock.hpp"
#include "engine/tween/manager.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"

namespace {

namespace tw = engine::tween;

struct World {
  engine::VirtualClock clock;
  engine::Engine* engine = nullptr;
  std::vector<engine::Node*> nodes;
  std::vector<float> values;

  explicit World(int nodeCount) {
    engine::SetClock(&clock);
    engine = new engine::Engine();
    for (int i = 0; i < nodeCount; ++i) nodes.push_back(engine::CreateNode("n"));
    values.resize(size_t(nodeCount));
  }
  ~World() {
    delete engine;
    engine::SetClock(nullptr);
  }
  void Step() {
    clock.Advance(1.0 / 90);
    engine->Step();
  }
};

// A quarter each: world moves, scales, rotations, plain values; mixed easings and loop types.
void StartMixed(World& w) {
  for (size_t i = 0; i < w.nodes.size(); ++i) {
    engine::Node* n = w.nodes[i];
    const float d = 0.5f + float(i % 7) * 0.25f;
    switch (i % 4) {
      case 0:
        tw::Move(n, {float(i), 100, 0}, d).SetEase(tw::Ease::OutBack).SetLoops(-1, tw::LoopType::Yoyo);
        break;
      case 1:
        tw::Scale(n, 1.2f, d).SetEase(tw::Ease::InOutSine).SetLoops(-1, tw::LoopType::Yoyo);
        break;
      case 2:
        tw::LocalRotate(n, 360, d).SetEase(tw::Ease::Linear).SetLoops(-1, tw::LoopType::Incremental);
        break;
      default: {
        float* v = &w.values[i];
        tw::ToTarget(
            n, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, d)
            .SetLoops(-1, tw::LoopType::Restart);
      }
    }
  }
}

void BM_EmptyFrameBaseline(benchmark::State& state) {
  World w(1000);
  for (auto _ : state) w.Step();
}
BENCHMARK(BM_EmptyFrameBaseline);

void BM_FrameWith1000Tweens(benchmark::State& state) {
  World w(1000);
  StartMixed(w);
  w.Step();
  for (auto _ : state) w.Step();
  state.counters["tweens"] = double(tw::ActiveCount());
}
BENCHMARK(BM_FrameWith1000Tweens);

// The tween update alone, without the rest of the frame.
void BM_TweenUpdate1000(benchmark::State& state) {
  World w(1000);
  StartMixed(w);
  w.Step();
  auto manager = tw::detail::Manager::Current();
  for (auto _ : state) manager->Update();
  state.counters["tweens"] = double(tw::ActiveCount());
}
BENCHMARK(BM_TweenUpdate1000);

// 1,000 tweens as the currency effects make them: 100 endless sequences of jumps, shakes and punches.
void BM_TweenUpdate100Sequences(benchmark::State& state) {
  World w(1000);
  for (int s = 0; s < 100; ++s) {
    auto seq = tw::NewSequence();
    for (int k = 0; k < 10; ++k) {
      engine::Node* n = w.nodes[size_t(s * 10 + k)];
      switch (k % 3) {
        case 0:
          seq.Join(tw::Jump(n, {50, 50, 0}, 40, 1, 0.35f));
          break;
        case 1:
          seq.Join(tw::ShakeRotation(n, 0.5f, 5, 10, 90, true));
          break;
        default:
          seq.Join(tw::PunchScale(n, {0.15f, 0.15f, 0.15f}, 0.25f, 5, 1));
      }
    }
    seq.SetLoops(-1, tw::LoopType::Yoyo);
  }
  w.Step();
  auto manager = tw::detail::Manager::Current();
  for (auto _ : state) manager->Update();
}
BENCHMARK(BM_TweenUpdate100Sequences);

// Starting 1,000 tweens in one frame (a burst), then killing them.
void BM_Start1000Tweens(benchmark::State& state) {
  World w(1000);
  tw::SetCapacity(1250, 250);
  for (auto _ : state) {
    StartMixed(w);
    w.Step();
    tw::KillAll();
  }
}
BENCHMARK(BM_Start1000Tweens);

}  // namespace

BENCHMARK_MAIN();
