// A label whose text changes every frame (a score, a clock): what one change costs the interface kit, shaping the
// new text and drawing it from the glyph atlas on the offscreen software renderer. The baseline draws the same label
// with unchanged text (laid out once, drawn every time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"

namespace {

std::string PersianDigits(unsigned value) {
  static const char* digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string out;
  do {
    out.insert(0, digits[value % 10]);
    value /= 10;
  } while (value);
  return out;
}

std::string Score(unsigned n) { return "امتیاز شما: " + PersianDigits(10000 + n % 90000) + " سکه"; }

struct Fixture {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context;
  engine::Text* label = nullptr;

  Fixture() {
    engine::RenderOptions o;
    o.headless = true;
    context = std::make_unique<engine::RenderContext>(o);
    engine::Node* canvas = engine::ui::CreateCanvas();
    label = engine::ui::CreateText(canvas, "score", Score(0), 40, {0, 0}, {600, 80}, engine::TextAnchor::MiddleRight);
    label->color = {1, 1, 1, 1};
    for (unsigned i = 0; i < 20; ++i) {  // every digit's glyph is in the atlas
      label->SetText(Score(i * 11111));
      label->Draw(*context);
    }
  }
};

void BM_Baseline_SameTextDrawn(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.label->Draw(*f.context);
}
BENCHMARK(BM_Baseline_SameTextDrawn)->Unit(benchmark::kMicrosecond);

void BM_TextChangesEveryFrame(benchmark::State& state) {
  Fixture f;
  unsigned n = 12345;
  for (auto _ : state) {
    f.label->SetText(Score(n += 7));
    f.label->Draw(*f.context);
  }
}
BENCHMARK(BM_TextChangesEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
