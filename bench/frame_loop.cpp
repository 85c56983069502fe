// One frame of the loop with 10,000 nodes, each with a trivial Update, and 1,000 running tweens, on a virtual
// clock advanced 1/90 s per frame. The target is at most 1 ms per frame. Measured in the same run: the same frame
// without tweens, and the baseline of 10,000 virtual Update calls made directly, without the engine.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/time/clock.hpp"
#include "engine/tween/shortcuts.hpp"

namespace {

constexpr int kNodes = 10'000;
constexpr int kNodesPerRoot = 100;
constexpr int kTweens = 1'000;
constexpr double kFrame = 1.0 / 90;

class Ticker : public engine::Component {
 public:
  long ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

// The engine on a virtual clock with the benchmark's scene, torn down in order.
class World {
 public:
  explicit World(int tweens) {
    engine::SetClock(&clock);
    engine = std::make_unique<engine::Engine>();
    std::vector<engine::Node*> nodes;
    for (int r = 0; r < kNodes / kNodesPerRoot; ++r) {
      engine::Node* root = engine::CreateNode(fmt::format("root{}", r));
      for (int i = 0; i < kNodesPerRoot; ++i) {
        engine::Node* node = root->AddChild(fmt::format("n{}", i));
        node->AddComponent<Ticker>();
        nodes.push_back(node);
      }
    }
    // Endless yoyo moves, so none ends however many frames the benchmark runs.
    const int stride = kNodes / (tweens > 0 ? tweens : 1);
    for (int t = 0; t < tweens; ++t)
      engine::tween::LocalMoveX(nodes[static_cast<size_t>(t * stride)], 100, 2)
          .SetLoops(-1, engine::tween::LoopType::Yoyo);
    Step();  // Awake, Start and the tweens' start are not part of a steady frame
  }
  ~World() {
    engine.reset();
    engine::SetClock(nullptr);
  }

  void Step() {
    clock.Advance(kFrame);
    engine->Step();
  }

 private:
  engine::VirtualClock clock;
  std::unique_ptr<engine::Engine> engine;
};

void BM_FrameLoop_10kNodes_1kTweens(benchmark::State& state) {
  World world(kTweens);
  for (auto _ : state) world.Step();
}

void BM_FrameLoop_10kNodes(benchmark::State& state) {
  World world(0);
  for (auto _ : state) world.Step();
}

struct PlainUpdate {
  virtual ~PlainUpdate() = default;
  virtual void Update() = 0;
};
struct PlainTicker final : PlainUpdate {
  long ticks = 0;
  void Update() override { ++ticks; }
};

void BM_Baseline_10kDirectUpdates(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainUpdate>> items;
  for (int i = 0; i < kNodes; ++i) items.push_back(std::make_unique<PlainTicker>());
  for (auto _ : state) {
    for (auto& item : items) item->Update();
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_Baseline_10kDirectUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop_10kNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop_10kNodes_1kTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
