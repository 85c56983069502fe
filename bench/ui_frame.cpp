// One frame (update + tweens + render + present) of a busy interface screen on the offscreen software renderer at
// 540 × 960: 300 interface elements of which 40 are Persian labels, 100 running tweens and one waving flag. The
// baseline is a frame of the same window with nothing on it (clear and present only), measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/render_context.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"
#include "ui/art/art.hpp"
#include "ui/effects/flag_motion_ui.hpp"

namespace {

engine::RenderOptions Offscreen() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "bench";
  return o;
}

std::string PersianDigits(unsigned value) {
  static const char* digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string out;
  do {
    out.insert(0, digits[value % 10]);
    value /= 10;
  } while (value);
  return out;
}

struct Screen {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context = std::make_unique<engine::RenderContext>(Offscreen());
  int elements = 0, labels = 0;

  Screen() { context->Attach(harness.Engine()); }
  ~Screen() { context->Detach(); }

  void Build() {
    engine::Node* canvas = engine::ui::CreateCanvas();
    const engine::SpritePtr panel = Tarkamon::art::RoundedRect(64, 64, 16, {1, 1, 1, 1});
    const engine::SpritePtr disc = Tarkamon::art::Circle(64, {1, 1, 1, 1});
    int tweens = 0;
    // 259 images in a grid of cells 72 wide and 80 high: flat, sprites and sliced panels.
    for (int i = 0; i < 259; ++i) {
      const float x = -504 + 72.f * (i % 15), y = 880 - 80.f * (i / 15);
      engine::Image* image =
          engine::ui::CreateImage(canvas, "cell", {0.2f + (i % 7) * 0.1f, 0.5f, 0.7f, 1}, {x, y}, {64, 64});
      if (i % 3 == 1) image->sprite = disc;
      if (i % 3 == 2) {
        image->sprite = panel;
        image->type = engine::Image::Type::Sliced;
      }
      if (tweens < 100) {
        engine::Node* n = image->GetNode();
        if (i % 2 == 0)
          engine::tween::LocalMoveY(n, y + 20, 1.f).SetLoops(-1, engine::tween::LoopType::Yoyo);
        else
          engine::tween::Scale(n, 1.2f, 0.8f).SetLoops(-1, engine::tween::LoopType::Yoyo);
        ++tweens;
      }
      ++elements;
    }
    // 40 labels.
    for (int i = 0; i < 40; ++i) {
      const float x = -270 + 540.f * (i % 2), y = -700 + 36.f * (i / 2);
      engine::Text* t = engine::ui::CreateText(canvas, "label", "امتیاز " + PersianDigits(100 + i) + " سکه", 32, {x, y},
                                               {500, 40}, engine::TextAnchor::MiddleRight);
      t->color = {1, 1, 1, 1};
      ++labels;
      ++elements;
    }
    // The flag.
    engine::Node* flag = engine::ui::CreateRect(canvas, "flag", {0, -300}, {360, 240});
    flag->SetActive(false);
    flag->AddComponent<engine::Image>()->sprite = engine::MakeSprite(engine::SolidTexture(36, 24, {200, 60, 60, 255}));
    flag->AddComponent<Tarkamon::FlagMotionUI>();
    flag->SetActive(true);
    ++elements;
    // Warm up: glyphs rasterised, textures uploaded, every start run.
    for (int i = 0; i < 5; ++i) harness.Step();
  }
};

// One kind of element at a time, for seeing where a busy frame's time goes: 0 flat images, 1 sprite images,
// 2 sliced panels (260 of each), 3 labels (40).
void BM_Part(benchmark::State& state) {
  Screen screen;
  engine::Node* canvas = engine::ui::CreateCanvas();
  const int kind = static_cast<int>(state.range(0));
  const engine::SpritePtr panel = Tarkamon::art::RoundedRect(64, 64, 16, {1, 1, 1, 1});
  const engine::SpritePtr disc = Tarkamon::art::Circle(64, {1, 1, 1, 1});
  const int count = kind == 3 ? 40 : 260;
  for (int i = 0; i < count; ++i) {
    if (kind == 3) {
      engine::ui::CreateText(canvas, "label", "امتیاز " + PersianDigits(100 + i) + " سکه", 32,
                             {-270 + 540.f * (i % 2), -700 + 36.f * (i / 2)}, {500, 40});
      continue;
    }
    engine::Image* image = engine::ui::CreateImage(canvas, "cell", {0.4f, 0.5f, 0.7f, 1},
                                                   {-504 + 72.f * (i % 15), 880 - 80.f * (i / 15)}, {64, 64});
    if (kind == 1) image->sprite = disc;
    if (kind == 2) {
      image->sprite = panel;
      image->type = engine::Image::Type::Sliced;
    }
  }
  for (int i = 0; i < 5; ++i) screen.harness.Step();
  for (auto _ : state) screen.harness.Step();
}
BENCHMARK(BM_Part)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_Baseline_EmptyFrame(benchmark::State& state) {
  Screen screen;
  for (int i = 0; i < 5; ++i) screen.harness.Step();
  for (auto _ : state) {
    screen.context->RequestRedraw();  // an unchanged frame would not be drawn at all: measure clear and present
    screen.harness.Step();
  }
}
BENCHMARK(BM_Baseline_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_BusyScreenFrame(benchmark::State& state) {
  Screen screen;
  screen.Build();
  for (auto _ : state) screen.harness.Step();
  state.counters["elements"] = screen.elements;
  state.counters["labels"] = screen.labels;
  state.counters["tweens"] = engine::tween::ActiveCount();
  state.counters["drawn"] = screen.context->LastFrameStats().drawables;
}
BENCHMARK(BM_BusyScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
