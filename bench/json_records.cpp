// Reading and writing a full match state through engine/json, against plain nlohmann parsing and dumping of the
// same text as the baseline measured in the same run.
#include <benchmark/benchmark.h>

#include "engine/json/record_io.hpp"
#include "engine/json/sample_records.hpp"

namespace {

std::string StateText() {
  sample::GameState s;
  s.RoundNumber = 4;
  s.CurrentTurn = "user-1";
  s.MapID = "map_2";
  s.Scores = {{"user-1", 12}, {"bot-7", 9}};
  s.Coins = std::map<std::string, int>{{"user-1", 120}, {"bot-7", 80}};
  for (int i = 0; i < 40; ++i) {
    sample::Tile t;
    t.Id = i;
    t.Gold = i % 7;
    t.PlayerId = i % 3 ? "" : "user-1";
    t.Question = {1000 + i, "کدام شهر پایتخت ایران است؟", {"تهران", "شیراز", "تبریز", "مشهد"}, "جغرافی", i % 3};
    s.Tiles.push_back(t);
  }
  return engine::json::Dump(s);
}

void BM_Baseline_NlohmannParse(benchmark::State& state) {
  std::string text = StateText();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseGameState(benchmark::State& state) {
  std::string text = StateText();
  for (auto _ : state) benchmark::DoNotOptimize(engine::json::Parse<sample::GameState>(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Baseline_NlohmannDump(benchmark::State& state) {
  auto dom = nlohmann::ordered_json::parse(StateText());
  for (auto _ : state) benchmark::DoNotOptimize(dom.dump());
}

void BM_DumpGameState(benchmark::State& state) {
  auto s = engine::json::Parse<sample::GameState>(StateText());
  for (auto _ : state) benchmark::DoNotOptimize(engine::json::Dump(s));
}

}  // namespace

BENCHMARK(BM_Baseline_NlohmannParse);
BENCHMARK(BM_ParseGameState);
BENCHMARK(BM_Baseline_NlohmannDump);
BENCHMARK(BM_DumpGameState);
BENCHMARK_MAIN();
