// Cost of laying out a ~20-character Persian label: uncached (its text changes every frame), cached, and with the
// per-frame work a renderer adds (atlas lookups and quads, or software composition). The baseline is one bare
// libraqm layout of the same label in one face, so the ratios show what the pipeline adds to the library.
#include <benchmark/benchmark.h>
#include <raqm.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/text/text_raster.hpp"
#include "engine/text/text_system.hpp"

using namespace engine::text;

namespace {

TextSystem& System() {
  static TextSystem system;
  return system;
}

TextStyle LabelStyle() {
  TextStyle style;
  style.Font = System().Fonts().Find(kDefaultFamily);
  style.Size = 36;
  style.Width = 400;
  style.Height = 80;
  style.Align = HorizontalAlign::Right;
  style.VAlign = VerticalAlign::Middle;
  return style;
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

// Twenty characters: the number changes, the rest stays.
std::string Label(unsigned frame) { return "امتیاز شما: " + PersianDigits(1000 + frame % 9000) + " سکه"; }

void BM_Baseline_BareRaqm(benchmark::State& state) {
  const TextStyle style = LabelStyle();
  FT_Face face = System().Fonts().Native(style.Font);
  System().Fonts().SetPixelSize(style.Font, style.Size);
  unsigned frame = 0;
  for (auto _ : state) {
    const std::string text = Label(frame++);
    raqm_t* rq = raqm_create();
    raqm_set_text_utf8(rq, text.data(), text.size());
    raqm_set_par_direction(rq, RAQM_DIRECTION_RTL);
    raqm_set_freetype_face(rq, face);
    raqm_layout(rq);
    size_t count = 0;
    benchmark::DoNotOptimize(raqm_get_glyphs(rq, &count));
    raqm_destroy(rq);
  }
}
BENCHMARK(BM_Baseline_BareRaqm);

void BM_LayoutUncached(benchmark::State& state) {
  TextShaper shaper(System().Fonts());
  const TextStyle style = LabelStyle();
  unsigned frame = 0;
  for (auto _ : state) benchmark::DoNotOptimize(shaper.Layout(Label(frame++), style));
}
BENCHMARK(BM_LayoutUncached);

void BM_LayoutCached(benchmark::State& state) {
  const TextStyle style = LabelStyle();
  const std::string text = Label(0);
  System().Layout(text, style);
  for (auto _ : state) benchmark::DoNotOptimize(System().Layout(text, style));
}
BENCHMARK(BM_LayoutCached);

struct Quad {
  float x, y, w, h, u, v;
  uint32_t page;
};

// What a renderer does on the CPU for a label whose text changed: lay out (cache miss), look every glyph up in
// the atlas, and emit a textured quad per glyph.
void BM_LabelChangingEveryFrame(benchmark::State& state) {
  const TextStyle style = LabelStyle();
  GlyphAtlas& atlas = System().Atlas();
  std::vector<Quad> quads;
  unsigned frame = 0;
  for (auto _ : state) {
    const auto layout = System().Layout(Label(frame++), style);
    quads.clear();
    for (const PositionedGlyph& g : layout->Glyphs) {
      const AtlasGlyph* e = atlas.Get(g.Face, g.Glyph, layout->PixelSize);
      if (!e || e->Rect.Empty()) continue;
      quads.push_back({g.X + static_cast<float>(e->BearingX), g.Y - static_cast<float>(e->BearingY),
                       static_cast<float>(e->Rect.Width), static_cast<float>(e->Rect.Height),
                       static_cast<float>(e->Rect.X), static_cast<float>(e->Rect.Y), e->Page});
    }
    benchmark::DoNotOptimize(quads.data());
  }
}
BENCHMARK(BM_LabelChangingEveryFrame);

// The software path: the same, composed into a 400 x 80 RGBA bitmap.
void BM_LabelChangingEveryFrame_Software(benchmark::State& state) {
  const TextStyle style = LabelStyle();
  RgbaImage image(400, 80);
  unsigned frame = 0;
  for (auto _ : state) {
    const auto layout = System().Layout(Label(frame++), style);
    std::fill(image.Pixels.begin(), image.Pixels.end(), 0);
    DrawText(image, *layout, System().Atlas(), {255, 255, 255, 255});
    benchmark::DoNotOptimize(image.Pixels.data());
  }
}
BENCHMARK(BM_LabelChangingEveryFrame_Software);

// A three-line wrapped paragraph with a Latin word (fallback face), uncached.
void BM_WrappedParagraphUncached(benchmark::State& state) {
  TextShaper shaper(System().Fonts());
  TextStyle style = LabelStyle();
  style.Width = 300;
  style.Height = kUnbounded;
  unsigned frame = 0;
  for (auto _ : state) {
    const std::string text = "بازیکن خوش‌آمدید! در مرحله Quiz " + PersianDigits(frame++ % 100) +
                             " به هر پرسش درست " + PersianDigits(120) + " امتیاز می‌رسد";
    benchmark::DoNotOptimize(shaper.Layout(text, style));
  }
}
BENCHMARK(BM_WrappedParagraphUncached);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const auto base = times.find("BM_Baseline_BareRaqm");
    if (base == times.end() || base->second <= 0) return;
    std::printf("\nRatios against BM_Baseline_BareRaqm (one bare libraqm layout of the label):\n");
    for (const auto& [name, time] : times) std::printf("  %-40s %6.2fx\n", name.c_str(), time / base->second);
  }

 private:
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
