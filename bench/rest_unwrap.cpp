// Unwrapping a typical "/account" envelope (a User with 40 inventory items) into the User record, as every
// startup does: parse, the "[API Response] " log line, key lookup, record conversion. The baseline is parsing the
// same text with the document model's own parser (engine::json::ParseJson), which the layer replaced with a
// simdjson front end for speed: the unwrap as a whole must stay well below that parse alone.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>

#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "engine/net/http/http_types.hpp"
#include "net/rest/core/web_request_base.hpp"
#include "protocol/records/player_records.hpp"

namespace {

std::string AccountBody() {
  const char* categories[] = {"flag", "flag_base", "castle", "sticker"};
  std::string inventory = "{";
  for (int c = 0; c < 4; ++c) {
    if (c) inventory += ",";
    inventory += fmt::format("\"{}\":[", categories[c]);
    for (int i = 0; i < 10; ++i) {
      if (i) inventory += ",";
      inventory += fmt::format(
          R"({{"category":"{0}","product_id":"{0}{1}","selected":{2},"title":"پرچم شماره {1}","rarity":"rare"}})",
          categories[c], i, i == 0 ? "true" : "false");
    }
    inventory += "]";
  }
  inventory += "}";
  return fmt::format(
      R"({{"data":{{"account":{{"user_id":"{0}","is_guest":false,)"
      R"("created_at":"2025-03-01T10:20:30Z","updated_at":"2025-03-02T11:00:00.250Z"}},)"
      R"("profile":{{"user_id":"{0}","display_name":"بازیکن شماره یک",)"
      R"("picture_url":"","created_at":"2025-03-01T10:20:30Z","updated_at":null}},)"
      R"("stats":{{"user_id":"{0}","xp":12345,"score":678,"win_count":40,"loss_count":21,"game_count":61,)"
      R"("created_at":"2025-03-01T10:20:30Z","updated_at":"2025-03-02T11:00:00Z"}},)"
      R"("wallet":{{"user_id":"{0}","ruby":12,"gold":4500,)"
      R"("created_at":"2025-03-01T10:20:30Z","updated_at":"2025-03-02T11:00:00Z"}},"inventory":{1}}}}})",
      "0b6f6c1e-6a1d-4c39-9f4e-1c2d3e4f5a6b", inventory);
}

engine::http::Response Response() {
  engine::log::SetConsoleLevel(engine::log::Level::Warning);
  engine::http::Response r;
  r.StatusCode = 200;
  r.Body = AccountBody();
  return r;
}

void BM_DocumentModelParseOnly(benchmark::State& state) {
  auto r = Response();
  for (auto _ : state) benchmark::DoNotOptimize(engine::json::ParseJson(r.Body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.Body.size()));
}
BENCHMARK(BM_DocumentModelParseOnly)->Unit(benchmark::kMicrosecond);

void BM_UnwrapAccountEnvelope(benchmark::State& state) {
  auto r = Response();
  for (auto _ : state) {
    auto user = Tarkamon::WebRequestBase::HandleSuccessResponse<std::shared_ptr<Tarkamon::User>>(r, "");
    if (user->Inventory.size() != 4) state.SkipWithError("wrong inventory");
    benchmark::DoNotOptimize(user);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.Body.size()));
  state.counters["body_bytes"] = static_cast<double>(r.Body.size());
}
BENCHMARK(BM_UnwrapAccountEnvelope)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
