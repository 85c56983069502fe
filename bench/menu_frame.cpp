// The main menu on the offscreen software renderer at 540 × 960, with a signed-in player whose name is long and
// whose wallet is large:
// - a frame (update + tweens + render + present) while a page move runs, moves started back to back;
// - opening the menu from the start-up scene to the end of its first frame, the player's cosmetics already loaded.
// The baseline is a frame of the same window with nothing on it, measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_context.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/menu_scene.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "services/flow/scene_names.hpp"
#include "support/engine_harness.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace {

engine::RenderOptions Offscreen() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "bench";
  return o;
}

struct Menu {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context = std::make_unique<engine::RenderContext>(Offscreen());

  Menu() {
    context->Attach(harness.Engine());
    auto user = std::make_shared<Tarkamon::User>();
    user->Account.UserId = "bench-player";
    user->Profile.DisplayName =
        "بازیکنی با نامی بسیار بلند که در نوار بالا جا نمی‌شود و "
        "کوتاه "
        "می‌شود";
    user->Wallet.Gold = 1234567;
    user->Wallet.Ruby = 98765;
    user->Stats.Xp = 4200;
    Tarkamon::TarkamonClient::SetUser(user);
    Tarkamon::menu::RegisterMenuScene(harness.Engine());
    harness.Engine().RegisterScene(Tarkamon::flow::kLoadingScene, [](engine::Scene& s) { s.CreateRoot("Loading"); });
    LoadCosmetics();
  }
  ~Menu() {
    context->Detach();
    Tarkamon::TarkamonClient::Reset();
    Tarkamon::PlayerVisualCache::Clear();
  }

  void LoadCosmetics() {
    auto flag = Tarkamon::GameData::Get<Tarkamon::FlagSO>("flag_1");
    auto base = Tarkamon::GameData::Get<Tarkamon::FlagBaseSO>("flagbase_1");
    auto castle = Tarkamon::GameData::Get<Tarkamon::CastleSO>("castle_1");
    harness.RunUntil([&] { return flag.Done() && base.Done() && castle.Done(); }, 1000, -1, 1);
    Tarkamon::PlayerVisualCache::Flag() = flag.Result();
    Tarkamon::PlayerVisualCache::FlagBase() = base.Result();
    Tarkamon::PlayerVisualCache::Castle() = castle.Result();
  }
  void Open() {
    harness.Engine().LoadScene(Tarkamon::flow::kMenuScene);
    for (int i = 0; i < 60; ++i) harness.Step();
  }
};

void BM_Baseline_EmptyFrame(benchmark::State& state) {
  testing_support::EngineHarness harness;
  auto context = std::make_unique<engine::RenderContext>(Offscreen());
  context->Attach(harness.Engine());
  for (int i = 0; i < 5; ++i) harness.Step();
  for (auto _ : state) harness.Step();
  context->Detach();
}
BENCHMARK(BM_Baseline_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_MenuFrameDuringPageMove(benchmark::State& state) {
  Menu menu;
  menu.Open();
  auto* pager = Tarkamon::UiController::Instance()->GetPanel<Tarkamon::MenuSlider>();
  int target = 1;
  for (auto _ : state) {
    if (!pager->Moving()) {
      pager->GoToPage(target);
      target = target == 1 ? 2 : 1;
    }
    menu.harness.Step();
  }
}
BENCHMARK(BM_MenuFrameDuringPageMove)->Unit(benchmark::kMillisecond);

void BM_LoadingToMenuFirstFrame(benchmark::State& state) {
  Menu menu;
  menu.Open();  // warms the picture and glyph caches, as the start-up's own screens would
  for (auto _ : state) {
    state.PauseTiming();
    menu.harness.Engine().LoadScene(Tarkamon::flow::kLoadingScene);
    menu.harness.Step();
    state.ResumeTiming();
    menu.harness.Engine().LoadScene(Tarkamon::flow::kMenuScene);
    menu.harness.Step();
  }
}
BENCHMARK(BM_LoadingToMenuFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LoadingToMenuFirstFrame_Cold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto menu = std::make_unique<Menu>();
    menu->harness.Engine().LoadScene(Tarkamon::flow::kLoadingScene);
    menu->harness.Step();
    state.ResumeTiming();
    menu->harness.Engine().LoadScene(Tarkamon::flow::kMenuScene);
    menu->harness.Step();
    state.PauseTiming();
    menu.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadingToMenuFirstFrame_Cold)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
