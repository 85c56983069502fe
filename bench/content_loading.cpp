// The content catalogue's two costs. Targets: a cached GameData.Get ≤ 1 µs; 200 distinct assets (each a descriptor
// with its own SVG picture and templates) loaded cold ≤ 300 ms, from the first request until the last asset is
// usable on the main thread. Baselines measured in the same run: a plain map lookup of the id, and reading the same
// 400 files with no decoding at all.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/catalogue/game_data.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/main_thread.hpp"

namespace {

constexpr int kAssets = 200;

std::filesystem::path MakeAssets() {
  auto root = std::filesystem::temp_directory_path() / fmt::format("tarkamon-bench-{}", std::random_device{}());
  std::filesystem::create_directories(root / "Assets/GameData/Flags");
  std::filesystem::create_directories(root / "Assets/Art/Flags");
  for (int i = 0; i < kAssets; ++i) {
    std::ofstream(root / fmt::format("Assets/Art/Flags/b{}.svg", i))
        << fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="160">)"
                       R"(<rect x="18" y="8" width="8" height="148" fill="#6d4c41"/>)"
                       R"(<path d="M26 14 C56 4 80 28 116 16 L116 84 C80 96 56 72 26 82 Z" fill="#{:06x}"/>)"
                       R"(<circle cx="70" cy="48" r="{}" fill="#fff"/></svg>)",
                       (i * 2654435761u) & 0xffffff, 6 + i % 12);
    std::ofstream(root / fmt::format("Assets/GameData/Flags/b{}.asset", i)) << fmt::format(
        R"({{"kind": "FlagSO", "Icon": "Assets/Art/Flags/b{0}.svg",
             "Template": {{"name": "b{0}", "sprite": "Assets/Art/Flags/b{0}.svg", "size": [160, 200]}},
             "ShopTemplate": {{"name": "b{0}_shop", "sprite": "Assets/Art/Flags/b{0}.svg", "size": [240, 300]}}}})",
        i);
  }
  return root;
}

struct World {
  std::filesystem::path root = MakeAssets();
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  ~World() {
    Tarkamon::GameData::UnloadAll();
    engine::content::InstallLoader(nullptr);
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void FreshLoader() {
    Tarkamon::GameData::UnloadAll();
    engine::content::InstallLoader(
        std::make_unique<engine::content::FileContentLoader>(engine::content::FileLoaderOptions{root, 0}));
  }
  template <class Pred>
  void PumpUntil(Pred done) {
    while (!done()) {
      if (engine::main_thread::Drain() == 0) std::this_thread::yield();
    }
  }
};

void BM_GameDataGetCached(benchmark::State& state) {
  World world;
  world.FreshLoader();
  auto first = Tarkamon::GameData::Get<Tarkamon::FlagSO>("b1");
  world.PumpUntil([&] { return first.Done(); });
  if (!first.Result()) state.SkipWithError("the asset did not load");
  for (auto _ : state) {
    auto t = Tarkamon::GameData::Get<Tarkamon::FlagSO>("b1");
    benchmark::DoNotOptimize(t.Result());
  }
}
BENCHMARK(BM_GameDataGetCached);

void BM_Baseline_MapLookup(benchmark::State& state) {
  std::map<std::string, std::shared_ptr<Tarkamon::FlagSO>, std::less<>> cache;
  for (int i = 0; i < 40; ++i) cache[fmt::format("b{}", i)] = std::make_shared<Tarkamon::FlagSO>();
  std::string id = "b1";
  for (auto _ : state) {
    auto it = cache.find(id);
    benchmark::DoNotOptimize(it->second);
  }
}
BENCHMARK(BM_Baseline_MapLookup);

void BM_ColdLoad200Assets(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    state.PauseTiming();
    world.FreshLoader();  // nothing shared with the previous round
    state.ResumeTiming();
    std::vector<engine::Task<std::shared_ptr<Tarkamon::FlagSO>>> loads;
    loads.reserve(kAssets);
    for (int i = 0; i < kAssets; ++i) loads.push_back(Tarkamon::GameData::Get<Tarkamon::FlagSO>(fmt::format("b{}", i)));
    world.PumpUntil([&] {
      for (auto& t : loads)
        if (!t.Done()) return false;
      return true;
    });
    state.PauseTiming();
    for (auto& t : loads)
      if (!t.Result() || !t.Result()->Icon || t.Result()->Icon->Missing()) state.SkipWithError("an asset failed");
    state.ResumeTiming();
  }
  state.counters["assets"] = kAssets;
}
BENCHMARK(BM_ColdLoad200Assets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Baseline_Read400Files(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    size_t bytes = 0;
    for (int i = 0; i < kAssets; ++i) {
      for (auto path :
           {fmt::format("Assets/Art/Flags/b{}.svg", i), fmt::format("Assets/GameData/Flags/b{}.asset", i)}) {
        std::ifstream in(world.root / path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        bytes += text.str().size();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_Baseline_Read400Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
