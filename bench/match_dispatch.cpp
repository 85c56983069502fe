// Parsing and dispatching one "game_state" of 40 tiles with four options each through Game::OnSocketMessage, with
// three subscribers of OnGameStateUpdated (target: at most 150 µs). Measured in the same run: the same message
// through the dispatcher's ordinary way (document model, then records; taken when the fast reader declines, here
// because of one float), the JSON library's parse alone (nlohmann, the library the dispatcher uses), and
// simdjson's DOM parse of the same text, the nearest thing to the physical limit of reading it.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <simdjson.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/analytics/primary_service.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"
#include "game/dispatch/game.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "protocol/records/player_records.hpp"

namespace {

std::string StateText(const char* roundNumber = "4") {
  std::string tiles;
  for (int i = 0; i < 40; ++i) {
    if (i) tiles += ",";
    tiles +=
        fmt::format(R"({{"id":{},"question":{{"id":{},"text":"کدام شهر پایتخت استان فارس است و در کدام قرن بنا شد؟",)"
                    R"("options":["شیراز","اصفهان","تبریز","مشهد"],"topic":"جغرافیا","difficulty_level":{}}},)"
                    R"("player_id":"{}","gold":{}}})",
                    i, 5000 + i, i % 3 + 1, i % 3 == 0 ? "user-7f3a" : (i % 3 == 1 ? "bot-19" : ""), (i * 7) % 11);
  }
  return fmt::format(
      R"({{"type":"game_state","data":{{"round_number":{},"max_turn_actions":2,"max_time_per_turn":30,)"
      R"("turn_actions_left":1,"current_turn":"user-7f3a","remaining_round_time":17,)"
      R"("remaining_game_time":412,"last_opened_tile_id":12,"tiles":[{}],)"
      R"("scores":{{"user-7f3a":12,"bot-19":9}},"map_id":"map_2","coins":{{"user-7f3a":120,"bot-19":80}}}}}})",
      roundNumber, tiles);
}

struct World {
  engine::VirtualClock clock;
  std::unique_ptr<engine::Engine> engine;
  Tarkamon::Game* game = nullptr;
  long seen = 0;

  World() {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    engine::SetClock(&clock);
    engine = std::make_unique<engine::Engine>();
    engine::Time::Reset();
    auto user = std::make_shared<Tarkamon::User>();
    user->Account.UserId = "user-7f3a";
    Tarkamon::TarkamonClient::SetUser(user);
    engine::analytics::PrimaryService::Instance().Initialize();
    game = engine::CreateNode("Game")->AddComponent<Tarkamon::Game>();
    // The match controller, the players bar and the tile manager, reduced to reading what they read.
    game->OnGameStateUpdated.Add([this](const Tarkamon::GameState& s) { seen += s.RoundNumber; });
    game->OnGameStateUpdated.Add([this](const Tarkamon::GameState& s) { seen += static_cast<long>(s.Tiles.size()); });
    game->OnGameStateUpdated.Add([this](const Tarkamon::GameState& s) {
      for (const auto& t : s.Tiles) seen += t.Gold + (t.Question ? static_cast<long>(t.Question->Options.size()) : 0);
    });
    clock.Advance(0.02);
    engine->Step();
  }
  ~World() {
    engine.reset();
    engine::SetClock(nullptr);
  }
};

void BM_ParseAndDispatchGameState(benchmark::State& state) {
  World world;
  const std::string text = StateText();
  for (auto _ : state) world.game->OnSocketMessage(text);
  benchmark::DoNotOptimize(world.seen);
  if (!world.game->GameState() || world.game->GameState()->Tiles.size() != 40) state.SkipWithError("not dispatched");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndDispatchGameState)->Unit(benchmark::kMicrosecond);

void BM_Baseline_DispatchGameStateOrdinaryWay(benchmark::State& state) {
  World world;
  const std::string text = StateText("4.0");
  for (auto _ : state) world.game->OnSocketMessage(text);
  benchmark::DoNotOptimize(world.seen);
  if (!world.game->GameState() || world.game->GameState()->RoundNumber != 4) state.SkipWithError("not dispatched");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Baseline_DispatchGameStateOrdinaryWay)->Unit(benchmark::kMicrosecond);

void BM_Baseline_NlohmannParseOnly(benchmark::State& state) {
  const std::string text = StateText();
  for (auto _ : state) benchmark::DoNotOptimize(engine::json::ParseJson(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Baseline_NlohmannParseOnly)->Unit(benchmark::kMicrosecond);

void BM_Baseline_SimdjsonParseOnly(benchmark::State& state) {
  const simdjson::padded_string text(StateText());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(text).get(doc) != simdjson::SUCCESS) {
      state.SkipWithError("simdjson could not parse the text");
      break;
    }
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Baseline_SimdjsonParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
