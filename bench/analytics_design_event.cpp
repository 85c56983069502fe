// Cost on the main thread of one design event, from the call to the event sitting in the file sink's buffer (the
// writer thread formats and writes it meanwhile). Baseline: building the event name as a string, which every call
// does anyway.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/analytics/file_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/log/log.hpp"
#include "services/analytics/match_analytics.hpp"

namespace {

namespace analytics = engine::analytics;

const std::string kName = "Gameplay:Turn:Table_1_map_1_1v1:TurnCount_12:Opponent";

class FileSinkFixture {
 public:
  FileSinkFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarkamon-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    dir = pattern;
    // A benchmark outruns any writer; the buffer's overflow warnings would only clutter the table.
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    sinkId = analytics::AddSink(std::make_shared<analytics::FileSink>(dir / "analytics.jsonl"));
    auto& primary = analytics::PrimaryService::Instance();
    primary.SetCustomUserId("0f8fad5b-d9cb-469f-a165-70867728950e");
    primary.Initialize();
    primary.SetCustomDimension01("Myket");
  }
  ~FileSinkFixture() {
    analytics::RemoveSink(sinkId);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

 private:
  std::filesystem::path dir;
  int sinkId = 0;
};

void BM_Baseline_BuildName(benchmark::State& state) {
  for (auto _ : state) {
    std::string name = kName;
    benchmark::DoNotOptimize(name);
  }
}
BENCHMARK(BM_Baseline_BuildName);

void BM_DesignEvent(benchmark::State& state) {
  FileSinkFixture fixture;
  auto& primary = analytics::PrimaryService::Instance();
  for (auto _ : state) primary.DesignEvent(kName);
  analytics::FlushSinks();
}
BENCHMARK(BM_DesignEvent);

void BM_DesignEventWithValue(benchmark::State& state) {
  FileSinkFixture fixture;
  auto& primary = analytics::PrimaryService::Instance();
  for (auto _ : state) primary.DesignEvent(kName, 2250.0);
  analytics::FlushSinks();
}
BENCHMARK(BM_DesignEventWithValue);

void BM_DesignEventWithCustomFields(benchmark::State& state) {
  FileSinkFixture fixture;
  auto& primary = analytics::PrimaryService::Instance();
  for (auto _ : state)
    primary.DesignEvent("player_game_state", analytics::CustomFields{{"state", std::string("won")},
                                                                     {"reward", std::string("rare")},
                                                                     {"user_id", std::string("u-42")}});
  analytics::FlushSinks();
}
BENCHMARK(BM_DesignEventWithCustomFields);

// The whole vocabulary path of a question event: topic reduction, name composition, service, sink.
void BM_OpenQuestionEvent(benchmark::State& state) {
  FileSinkFixture fixture;
  Tarkamon::Question q;
  q.Topic = " بازی\u200Cهای ویدئویی ";
  q.DifficultyLevel = 2;
  for (auto _ : state) Tarkamon::MatchAnalytics::OpenQuestion(q);
  analytics::FlushSinks();
}
BENCHMARK(BM_OpenQuestionEvent);

}  // namespace

BENCHMARK_MAIN();
