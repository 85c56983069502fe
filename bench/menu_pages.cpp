// The meta-game pages on the offscreen software renderer at 540 × 960: a frame (update + render + present) while the
// leaderboard (500 rows) or the shop (300 products) scrolls at a steady fling, the time from building the shop page
// with 300 products to its first frame, and the resident memory with the three pages built. The baseline is a frame
// of the same window with nothing on it, measured in the same run. Counters: max_ms is the slowest frame seen,
// rows the rows alive at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "content/catalogue/rarity_manager.hpp"
#include "devtools/previews/sample_data.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_factory.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/inventory/inventory_page.hpp"
#include "screens/menu/leaderboard/leaderboard_page.hpp"
#include "screens/menu/leaderboard/leaderboard_panel.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shop/shop_page.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "support/engine_harness.hpp"
#include "ui/templates/template_components.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace {

using Clock = std::chrono::steady_clock;

engine::RenderOptions Offscreen() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "bench";
  return o;
}

struct Menu {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context = std::make_unique<engine::RenderContext>(Offscreen());
  engine::Node* canvas = nullptr;
  Tarkamon::UiController* controller = nullptr;

  Menu() {
    context->Attach(harness.Engine());
    Tarkamon::templates::InstallTemplateComponents();
    Tarkamon::TarkamonClient::Reset();
    Tarkamon::TarkamonClient::SetUser(Tarkamon::menu::sample::Player());
    engine::CreateNode("RarityManager")->AddComponent<Tarkamon::RarityManager>();
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = engine::ui::CreateCanvas();
  }
  ~Menu() {
    context->Detach();
    Tarkamon::TarkamonClient::Reset();
  }
  engine::Node* Page(int index) {
    engine::Node* page = engine::ui::CreateStretched(canvas, "Page" + std::to_string(index));
    page->transform.localPosition.x += 1080.f * static_cast<float>(index);
    return page;
  }
  void Start() {
    controller = engine::CreateNode("UiController")->AddComponent<Tarkamon::UiController>();
    controller->UiCanvas = canvas;
  }
  // Frames while the content moves `step` units a frame, turning at the ends; the slowest frame in max.
  void Fling(benchmark::State& state, engine::ScrollRect* scroll, Tarkamon::VirtualList* list, float step) {
    double worst = 0;
    int over = 0, frame = 0, worstFrame = 0;
    float direction = 1;
    for (auto _ : state) {
      const float limit = std::max(0.f, list->ContentHeight() - scroll->viewport->Height());
      float y = scroll->content->AnchoredPosition().y + direction * step;
      if (y >= limit || y <= 0) direction = -direction, y = std::clamp(y, 0.f, limit);
      scroll->content->SetAnchoredPosition({0, y});
      scroll->onValueChanged.Invoke({0, limit > 0 ? 1 - y / limit : 1});
      const auto start = Clock::now();
      harness.Step();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (ms > worst) worst = ms, worstFrame = frame;
      over += ms > 8;
      ++frame;
    }
    state.counters["frames_over_8ms"] = over;
    state.counters["worst_frame"] = worstFrame;
    state.counters["max_ms"] = worst;
    state.counters["rows"] = static_cast<double>(list->LiveRows());
    state.counters["rows_made"] = static_cast<double>(list->RowsMade());
  }
};

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The same counters for an empty window: frames over 8 ms here are the machine's, not the pages'.
void BM_EmptyFrame(benchmark::State& state) {
  Menu menu;
  double worst = 0;
  int over = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    menu.harness.Step();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    worst = std::max(worst, ms);
    over += ms > 8;
  }
  state.counters["max_ms"] = worst;
  state.counters["frames_over_8ms"] = over;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(1200);

void BM_LeaderboardFling500(benchmark::State& state) {
  Menu menu;
  Tarkamon::menu::BuildLeaderboardPage(menu.Page(0));
  menu.Start();
  auto* panel = menu.controller->GetPanel<Tarkamon::LeaderboardPanel>();
  panel->LoadEntries(Tarkamon::menu::sample::Board(500, 51));
  menu.harness.RunFrames(120);  // warm: glyphs and badges drawn once
  auto* scroll = panel->list->GetComponent<engine::ScrollRect>();
  // ~1800 units a second at 60 frames: a brisk, steady fling.
  menu.Fling(state, scroll, panel->list, 30);
}
BENCHMARK(BM_LeaderboardFling500)->Unit(benchmark::kMillisecond)->Iterations(1200);

void BM_ShopFling300(benchmark::State& state) {
  Menu menu;
  Tarkamon::TarkamonClient::SetShop(Tarkamon::menu::sample::Catalogue(300));
  Tarkamon::menu::BuildShopPage(menu.Page(0));
  menu.Start();
  auto* shop = menu.controller->GetPanel<Tarkamon::Menu_ShopPanel>();
  // Warm: every picture of the catalogue loaded once (they load on the loader's threads).
  for (int i = 0; i < 400; ++i) menu.harness.RunUntil([] { return false; }, 1, -1, 1);
  auto* scroll = shop->list->GetComponent<engine::ScrollRect>();
  menu.Fling(state, scroll, shop->list, 30);
}
BENCHMARK(BM_ShopFling300)->Unit(benchmark::kMillisecond)->Iterations(1200);

void BM_ShopOpenToFirstFrame300(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto menu = std::make_unique<Menu>();
    Tarkamon::TarkamonClient::SetShop(Tarkamon::menu::sample::Catalogue(300));
    state.ResumeTiming();
    Tarkamon::menu::BuildShopPage(menu->Page(0));
    menu->Start();
    menu->harness.Step();
    state.PauseTiming();
    menu.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShopOpenToFirstFrame300)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AllPagesResidentMemory(benchmark::State& state) {
  for (auto _ : state) {
    Menu menu;
    Tarkamon::TarkamonClient::SetShop(Tarkamon::menu::sample::Catalogue(300));
    Tarkamon::menu::BuildShopPage(menu.Page(0));
    Tarkamon::menu::BuildInventoryPage(menu.Page(1));
    Tarkamon::menu::BuildLeaderboardPage(menu.Page(3));
    menu.Start();
    menu.controller->GetPanel<Tarkamon::LeaderboardPanel>()->LoadEntries(Tarkamon::menu::sample::Board(500, 51));
    for (int i = 0; i < 300; ++i) menu.harness.RunUntil([] { return false; }, 1, -1, 1);
    state.counters["rss_MB"] = static_cast<double>(ResidentKilobytes()) / 1024.0;
  }
}
BENCHMARK(BM_AllPagesResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
