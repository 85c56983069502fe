// One frame (update + tweens + render + present) of the scripted walkthrough on the offscreen software renderer at
// 540 × 960: the committed steps, a line of Mirzolan's showing over the mock match, the clocks, the pulsing target
// and the press lock bar. The baseline is a frame of the same window with nothing on it, measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_context.hpp"
#include "screens/tutorial/tuturial_manager.hpp"
#include "screens/tutorial/walkthrough_scene.hpp"
#include "support/engine_harness.hpp"

namespace {

struct Window {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context;
  Window() {
    engine::RenderOptions o;
    o.headless = true;
    o.title = "bench";
    context = std::make_unique<engine::RenderContext>(o);
    context->Attach(harness.Engine());
  }
  ~Window() { context->Detach(); }
};

void BM_WalkthroughFrame(benchmark::State& state) {
  Window w;
  auto data = Tarkamon::tutorial::LoadWalkthrough(Tarkamon::tutorial::DefaultWalkthroughFile());
  Tarkamon::TuturialManager* manager = Tarkamon::tutorial::BuildWalkthrough(data);
  w.harness.RunSeconds(1.5);  // the first line shows
  long frames = 0;
  for (auto _ : state) {
    // A press now and then keeps the lock bar filling and the lines moving, as a player would.
    if (++frames % 45 == 0) engine::Input::QueueMouseButton(engine::mouse::kLeft, true, {540, 244});
    if (frames % 45 == 1) engine::Input::QueueMouseButton(engine::mouse::kLeft, false, {540, 244});
    w.harness.Step();
  }
  state.counters["step"] = manager->currentTuturialPart;
}
BENCHMARK(BM_WalkthroughFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame_Baseline(benchmark::State& state) {
  Window w;
  for (auto _ : state) w.harness.Step();
}
BENCHMARK(BM_EmptyFrame_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
