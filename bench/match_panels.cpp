// The match scene's interface at 540 × 960 on the offscreen software renderer:
// - BM_MatchFrame: one frame (update + tweens + render + present) of the whole match scene with the map of a
//   33-tile state, the players bar with its clocks running and a sticker always in flight; argument 1: the
//   question panel open; 0: closed; 2: closed and the map layer hidden (the interface alone);
//   3: as 1 with every frame drawn; counters: the share of frames drawn (presented) and their p50 / p99;
// - BM_QuestionPanelOpening: every frame of the pop-up's opening, from the tap on a tile until it stands;
// - BM_OpenQuestionPanel: from the tap on an attackable tile to the end of the first frame that shows its question
//   (the frame of the release, in which the click opens the panel, and the next one); argument 1: the map layer is
//   hidden during those two frames;
// - BM_MatchIntroClouds: every frame of the match's opening once "game_started" arrives: the clouds over the map
//   drift, grow to 8 times their size and fade while the camera flies to the player's tile (6 s at 60 frames a
//   second); counters: the p50 and the slowest of those frames; argument 1: the software renderer draws scaled,
//   blended copies with its own loop, 0: through SDL;
// - BM_Baseline_EmptyFrame: a frame of the same window with nothing on it, measured in the same run.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/catalogue/game_data.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_context.hpp"
#include "game/dispatch/game.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "screens/match/panels/sticker_spawner.hpp"
#include "support/engine_harness.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace {

using namespace Tarkamon;
using namespace Tarkamon::scene;

engine::RenderOptions Offscreen(bool ownScaledBlend = true) {
  engine::RenderOptions o;
  o.ownScaledBlend = ownScaledBlend;
  o.headless = true;
  o.title = "bench";
  return o;
}

std::string State(const char* type = "game_state") {
  std::string tiles;
  for (int i = 0; i < 33; ++i) {
    if (i) tiles += ",";
    tiles += fmt::format(R"({{"id":{0},"question":{{"id":{0},"text":"کدام شهر پایتخت فرهنگی ایران در دورهٔ صفویه بود؟",
      "options":["اصفهان","تبریز","قزوین","شیراز"],"topic":"تاریخ","difficulty_level":2}},"player_id":"{1}","gold":{2}}})",
                         i,
                         i < 3    ? "me"
                         : i > 29 ? "bot_1"
                                  : "",
                         i % 5 == 0 ? 10 : 0);
  }
  return fmt::format(R"({{"type":"{}","data":{{"round_number":4,"max_turn_actions":2,"max_time_per_turn":30,
    "turn_actions_left":2,"current_turn":"me","remaining_round_time":100000,"remaining_game_time":100000,
    "last_opened_tile_id":0,"tiles":[{}],"scores":{{"me":1234567,"bot_1":40}},"map_id":"map_1",
    "coins":{{"me":1234567,"bot_1":40}}}}}})",
                     type, tiles);
}

struct MatchScreen {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context;
  GameSceneParts parts;
  std::shared_ptr<StickerSO> sticker;

  explicit MatchScreen(bool ownScaledBlend = true)
      : context(std::make_unique<engine::RenderContext>(Offscreen(ownScaledBlend))) {
    engine::Input::Reset();
    context->Attach(harness.Engine());
    auto user = std::make_shared<User>();
    user->Account.UserId = "me";
    user->Profile.DisplayName = "محمدرضا شهریاری‌نژاد اصفهانی بزرگ";
    TarkamonClient::SetUser(user);
    parts = BuildGameScene(*harness.Engine().ActiveScene());
    auto load = GameData::Get<StickerSO>("text_sticker_2");
    harness.RunUntil([&] { return load.Done(); }, 2000, 1.0 / 60, 1);
    sticker = load.Result();
    harness.RunSeconds(0.5);
    parts.game->OnSocketMessage(State());
    harness.RunSeconds(6);  // the intro is over, the map filled
  }
  ~MatchScreen() {
    context->Detach();
    TarkamonClient::Reset();
  }

  scene::Tile* AttackableTile() const {
    for (scene::Tile* tile : parts.tileManager->tiles)
      if (tile->isAttackable) return tile;
    return nullptr;
  }
  Game_QuestionPanel* Question() const { return UiController::Instance()->GetPanel<Game_QuestionPanel>(); }
  void KeepStickerFlying() {
    StickerSpawner* spawner = StickerSpawner::Instance();
    if (spawner && sticker && spawner->enemyParent->ChildCount() == 0)
      spawner->SpawnSticker(sticker->StickerTemplate, true);
  }
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_MatchFrame(benchmark::State& state) {
  MatchScreen screen;
  scene::Tile* tile = screen.AttackableTile();
  const bool everyFrameDrawn = state.range(0) == 3;
  if (state.range(0) == 1 || everyFrameDrawn) {
    UiController::Instance()->OpenView<Game_QuestionPanel>();
    if (tile) screen.Question()->LoadQuestion(tile);
  }
  if (state.range(0) == 2) screen.parts.mapLayer->SetActive(false);
  screen.harness.RunSeconds(1);
  std::int64_t frames = 0;
  double worst = 0;
  std::vector<double> drawn;
  for (auto _ : state) {
    screen.KeepStickerFlying();
    if (everyFrameDrawn) screen.context->RequestRedraw();
    const std::int64_t before = screen.context->PresentedFrames();
    const auto start = std::chrono::steady_clock::now();
    screen.harness.Step();
    const double ms = Since(start);
    worst = std::max(worst, ms);
    if (screen.context->PresentedFrames() > before) drawn.push_back(ms);
    ++frames;
  }
  state.counters["presented"] = frames ? static_cast<double>(drawn.size()) / static_cast<double>(frames) : 0;
  state.counters["drawn_p50_ms"] = Percentile(drawn, 0.5);
  state.counters["drawn_p99_ms"] = Percentile(drawn, 0.99);
  state.counters["max_ms"] = worst;
  state.counters["question_open"] = screen.Question()->IsOpen();
  state.counters["clock_running"] = screen.parts.game->IsTimerRunning();
  state.counters["drawn"] = screen.context->LastFrameStats().drawables;
}
// 0: panel closed; 1: question open (clocks running, a sticker always in flight); 2: closed, map hidden; 3: as 1,
// with every frame drawn (what any change on screen costs).
BENCHMARK(BM_MatchFrame)->Arg(1)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The opening of the question panel frame by frame: the tap on an attackable tile (press and release frames), then
// 0.4 s of frames while the pop-up scales and fades in. Counters: the p50 and the slowest of those frames, and
// open_ms, the time from the release to the end of the first frame that shows the panel.
void BM_QuestionPanelOpening(benchmark::State& state) {
  MatchScreen screen;
  engine::Camera* camera = engine::Camera::Main();
  std::vector<double> times;
  double open = 0;
  int runs = 0;
  for (auto _ : state) {
    scene::Tile* tile = screen.AttackableTile();
    if (!tile || !camera) {
      state.SkipWithError("no attackable tile");
      break;
    }
    const engine::Vec2 p = camera->WorldToScreenPoint(tile->GetNode()->WorldPosition());
    engine::Input::QueueMouseButton(0, true, p);
    auto start = std::chrono::steady_clock::now();
    screen.harness.Step();
    times.push_back(Since(start));
    engine::Input::QueueMouseButton(0, false, p);
    double sinceRelease = 0;
    for (int frame = 0; frame < 26; ++frame) {
      start = std::chrono::steady_clock::now();
      screen.harness.Step();
      const double ms = Since(start);
      times.push_back(ms);
      if (frame < 2) sinceRelease += ms;
    }
    open += sinceRelease;
    ++runs;
    state.PauseTiming();
    if (!screen.Question()->IsOpen()) state.SkipWithError("the panel did not open");
    screen.Question()->ClosePanel();
    screen.harness.RunFrames(30);
    state.ResumeTiming();
  }
  state.counters["frame_p50_ms"] = Percentile(times, 0.5);
  state.counters["frame_max_ms"] = Percentile(times, 1);
  state.counters["open_ms"] = runs ? open / runs : 0;
}
BENCHMARK(BM_QuestionPanelOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenQuestionPanel(benchmark::State& state) {
  MatchScreen screen;
  // 1: the map is hidden (its tiles still take taps), to see the panel's own share of the time.
  const bool mapHidden = state.range(0) == 1;
  engine::Camera* camera = engine::Camera::Main();
  int opened = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene::Tile* tile = screen.AttackableTile();
    if (!tile || !camera) {
      state.SkipWithError("no attackable tile");
      break;
    }
    if (mapHidden) {
      // What the tile's click does, then the first frame drawn with the panel.
      screen.parts.mapLayer->SetActive(false);
      state.ResumeTiming();
      UiController::Instance()->OpenView<Game_QuestionPanel>();
      screen.Question()->LoadQuestion(tile);
      screen.harness.Step();
    } else {
      const engine::Vec2 p = camera->WorldToScreenPoint(tile->GetNode()->WorldPosition());
      engine::Input::QueueMouseButton(0, true, p);
      screen.harness.Step();
      engine::Input::QueueMouseButton(0, false, p);
      state.ResumeTiming();
      screen.harness.Step();  // the click opens the panel and loads the question
      screen.harness.Step();  // the first frame drawn with it
    }
    state.PauseTiming();
    opened += screen.Question()->IsOpen();
    screen.Question()->ClosePanel();
    screen.parts.mapLayer->SetActive(true);
    screen.harness.RunFrames(2);
    state.ResumeTiming();
  }
  state.counters["opened"] = opened;
}
BENCHMARK(BM_OpenQuestionPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_MatchIntroClouds(benchmark::State& state) {
  engine::content::InstallLoader(nullptr);  // the game's own content: the cloud picture among it
  std::vector<double> times;
  bool shown = false;
  double own = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      MatchScreen screen(state.range(0) == 1);  // the map under the clouds, waiting for the start
      auto* clouds = screen.parts.gameManager->cloudParent;
      shown = clouds && clouds->GetNode()->ActiveInHierarchy();
      screen.parts.game->OnSocketMessage(State("game_started"));
      for (int frame = 0; frame < 360; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        screen.harness.Step();
        times.push_back(Since(start));
        own += screen.context->LastFrameStats().ownScaledBlends;
      }
    }
    state.ResumeTiming();
  }
  state.counters["frame_p50_ms"] = Percentile(times, 0.5);
  state.counters["frame_p90_ms"] = Percentile(times, 0.9);
  state.counters["frame_max_ms"] = Percentile(times, 1);
  state.counters["clouds_shown"] = shown;
  state.counters["own_blends"] = times.empty() ? 0 : own / static_cast<double>(times.size());
}
// 1: scaled, blended copies drawn by the renderer's own loop; 0: through SDL.
BENCHMARK(BM_MatchIntroClouds)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Baseline_EmptyFrame(benchmark::State& state) {
  testing_support::EngineHarness harness;
  auto context = std::make_unique<engine::RenderContext>(Offscreen());
  context->Attach(harness.Engine());
  for (int i = 0; i < 5; ++i) harness.Step();
  for (auto _ : state) harness.Step();
  context->Detach();
}
BENCHMARK(BM_Baseline_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
