// Frame figures of the real scenes, measured as the app's --frame-stats measures a player's machine. A real scene
// runs inside the client itself (`app::Application`, headless, its services, backend and pacing at 90 frames a
// second, as `tarkamon --headless --scene <name> --frames 900 --frame-stats` runs it): measured on its own, away from
// the app's other threads and with frames back to back instead of paced, the same scene costs half as much. Reported
// per scene: frames, frames presented, and the p50 / p99 / max CPU time of update, render and the whole frame
// (counters in ms, and the same table the app prints).
//
// Besides the scenes, two small screens pin down costs the scenes mix together: a still label (nothing changes, so
// nothing is drawn) and the same label with a text that changes every frame; they run in a bare engine on the
// virtual clock (1/90 s a frame), drawn by the offscreen software renderer at 540 × 960.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/application.hpp"
#include "devtools/gallery/gallery_scene.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/frame_stats.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr int kFrames = 900;
constexpr double kFrameSeconds = 1.0 / 90;

std::string PersianDigits(unsigned value) {
  static const char* digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string out;
  do {
    out.insert(0, digits[value % 10]);
    value /= 10;
  } while (value);
  return out;
}

// A score label whose text changes every frame (or never).
class Ticker : public engine::Component {
 public:
  engine::Text* label = nullptr;
  bool changing = true;

 protected:
  void Update() override {
    if (changing && label) label->SetText("امتیاز شما: " + PersianDigits(10000 + static_cast<unsigned>(n++)) + " سکه");
  }

 private:
  int n = 0;
};

void RegisterLabelScene(engine::Engine& engine, const std::string& name, bool changing) {
  engine.RegisterScene(name, [changing](engine::Scene&) {
    engine::Node* canvas = engine::ui::CreateCanvas();
    engine::Text* label = engine::ui::CreateText(canvas, "score", "امتیاز شما: ۱۰۰۰۰ سکه", 40, {0, 0}, {600, 80},
                                                 engine::TextAnchor::MiddleRight);
    label->color = {1, 1, 1, 1};
    auto* ticker = engine::CreateNode("Ticker")->AddComponent<Ticker>();
    ticker->label = label;
    ticker->changing = changing;
  });
}

std::string printed;

void Report(benchmark::State& state, const engine::SceneFrameFigures& figures) {
  auto ms = [](double s) { return s * 1e3; };
  state.counters["frames"] = static_cast<double>(figures.frames);
  state.counters["presented"] = static_cast<double>(figures.presented);
  state.counters["update_p50_ms"] = ms(figures.update.p50);
  state.counters["update_p99_ms"] = ms(figures.update.p99);
  state.counters["render_p50_ms"] = ms(figures.render.p50);
  state.counters["render_p99_ms"] = ms(figures.render.p99);
  state.counters["frame_p50_ms"] = ms(figures.frame.p50);
  state.counters["frame_p99_ms"] = ms(figures.frame.p99);
  state.counters["frame_max_ms"] = ms(figures.frame.max);
  printed += engine::FrameStats::Format({figures});
}

// A scene of the app, run by the client as `tarkamon --headless --scene <scene> --frames <kFrames>` runs it. One
// client per process: each app scene is its own benchmark run once.
void RunAppScene(benchmark::State& state, const std::string& scene) {
  engine::SceneFrameFigures figures;
  for (auto _ : state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::TempDir data;
    Tarkamon::app::AppOptions options;
    options.headless = true;
    options.scene = scene;
    options.frames = kFrames;
    options.fps = 90;
    options.frameStats = true;
    options.dataDir = data.Path().string();
    options.configDir = (data.Path() / "config").string();
    Tarkamon::app::Application app(options);
    if (app.Start() != 0) {
      state.SkipWithError("the client did not start");
      break;
    }
    auto next = std::chrono::steady_clock::now();
    while (!app.QuitRequested()) {
      app.Step();
      app.GetEngine().WaitForNextFrame(next, std::chrono::nanoseconds(1'000'000'000LL / 90));
    }
    for (const auto& f : app.GetEngine().GetFrameStats().Summaries())
      if (f.scene == scene) figures = f;
    app.Finish();
  }
  Report(state, figures);
}

void RunScene(benchmark::State& state, const std::string& scene, void (*registerScene)(engine::Engine&)) {
  engine::SceneFrameFigures figures;
  for (auto _ : state) {
    testing_support::EngineHarness harness(kFrameSeconds);
    engine::RenderOptions options;
    options.headless = true;
    options.title = "bench";
    auto context = std::make_unique<engine::RenderContext>(options);
    context->Attach(harness.Engine());
    registerScene(harness.Engine());
    harness.Engine().LoadScene(scene);
    harness.Engine().EnableFrameStats(true);
    harness.RunFrames(kFrames);
    figures = harness.Engine().GetFrameStats().Summaries().at(0);
    context->Detach();
  }
  Report(state, figures);
}

// The real scenes (each screen adds its own here).
void BM_Scene_Gallery(benchmark::State& state) { RunAppScene(state, Tarkamon::scenes::kGalleryScene); }
BENCHMARK(BM_Scene_Gallery)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Screen_StillLabel(benchmark::State& state) {
  RunScene(state, "StillLabel", [](engine::Engine& e) { RegisterLabelScene(e, "StillLabel", false); });
}
BENCHMARK(BM_Screen_StillLabel)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Screen_LabelChangingEveryFrame(benchmark::State& state) {
  RunScene(state, "ChangingLabel", [](engine::Engine& e) { RegisterLabelScene(e, "ChangingLabel", true); });
}
BENCHMARK(BM_Screen_LabelChangingEveryFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The per-scene table (one header per scene run), as `tarkamon --frame-stats` prints it.
  std::printf("\n%s", printed.c_str());
  return 0;
}
