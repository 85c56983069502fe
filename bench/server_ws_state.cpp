// The cost of one match state message, the frame the server sends most ("game_state" after every attack, to both
// players). Baseline: the state as a record converted by the JSON record writer (GameState -> JSON -> text).
// Measured: the match's own text built from each tile's cached question text. "vs_record" is the record time
// divided by the cached time (how many times faster the cached path is), on the largest shipped map.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/store/paths.hpp"
#include "engine/time/clock.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/maps/game_map.hpp"
#include "server/match/match.hpp"
#include "server/match/messages.hpp"
#include "server/questions/question_bank.hpp"

namespace {

using namespace tarkamon::server;

struct NoOutbox : match::Outbox {
  void Send(const std::string&, match::Frame) override {}
};

struct Counter : RandomSource {
  std::uint64_t n = 1;
  void Fill(std::span<std::uint8_t> out) override {
    for (auto& b : out) b = static_cast<std::uint8_t>(n++ * 2654435761u >> 7);
  }
  std::uint32_t Uniform(std::uint32_t upper) override {
    n = n * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>((n >> 33) % upper);
  }
};

struct World {
  NoOutbox out;
  engine::VirtualClock clock;
  Counter random;
  questions::QuestionBank bank =
      questions::QuestionBank::Load(engine::paths::AssetsDirectory() / "questions" / "questions.json");
  Catalogue items = Catalogue::Load(engine::paths::AssetsDirectory() / "catalogue" / "catalogue.json");
  maps::MapSet maps = maps::MapSet::LoadDirectory(engine::paths::AssetsDirectory() / "maps");
  match::MatchSettings settings;
  std::unique_ptr<match::Match> m;

  World() {
    match::Side a, b;
    a.UserId = "u0123456789abcdef01234567";
    b.UserId = "u76543210fedcba9876543210";
    m = std::make_unique<match::Match>(match::MatchContext{out, clock, random, bank, items, settings}, 1,
                                       *maps.Find("map_3"), a, b, 0);
    m->Ready(0);
    m->Ready(1);
  }
};

World& Shared() {
  static World world;
  return world;
}

void BM_StateThroughRecords(benchmark::State& state) {
  auto& w = Shared();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto frame = match::messages::State("game_state", w.m->Snapshot());
    bytes += frame->size();
    benchmark::DoNotOptimize(frame);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_StateFromCachedTiles(benchmark::State& state) {
  auto& w = Shared();
  // The baseline, timed here too so that the ratio comes from one run.
  auto start = std::chrono::steady_clock::now();
  constexpr int kBaseline = 300;
  for (int i = 0; i < kBaseline; ++i) benchmark::DoNotOptimize(match::messages::State("game_state", w.m->Snapshot()));
  double recordNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kBaseline;
  std::size_t bytes = 0;
  auto cachedStart = std::chrono::steady_clock::now();
  std::int64_t n = 0;
  for (auto _ : state) {
    auto frame = w.m->StateFrame("game_state");
    bytes += frame->size();
    benchmark::DoNotOptimize(frame);
    ++n;
  }
  double cachedNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - cachedStart).count() /
                    static_cast<double>(std::max<std::int64_t>(n, 1));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["vs_record"] = recordNs / cachedNs;
}

BENCHMARK(BM_StateThroughRecords);
BENCHMARK(BM_StateFromCachedTiles);

}  // namespace

BENCHMARK_MAIN();
