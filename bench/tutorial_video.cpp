// The video player's two costs for a portrait 1080 × 1920 VP9 clip:
// - Decode: one frame decoded and converted to RGBA, as the worker thread does it (VideoDecoder::Next).
// - Handoff: what the main loop does with a due frame (Texture::SetPixels, RawImage::SetVerticesDirty) plus the
//   next frame's upload and draw of that texture on the offscreen 540 × 960 renderer; the baseline is the same
//   frame with no new video frame (the texture already on the GPU), measured in the same run. Argument 0 shows
//   the frame on a 16 × 16 spot, so the difference to its baseline is the upload alone; argument 1 full screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/paths.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/ui_factory.hpp"
#include "engine/video/video_decoder.hpp"
#include "support/engine_harness.hpp"

namespace {

// The committed clips are drawn at the reference size, 1080 × 1920.
std::filesystem::path BigClip() { return engine::paths::AssetsDirectory() / "tutorial/clips/attack.webm"; }

void BM_DecodeFrame1080x1920(benchmark::State& state) {
  const auto clip = BigClip();
  auto decoder = std::make_unique<engine::video::VideoDecoder>();
  std::string error;
  if (!decoder->Open(clip, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::video::VideoFrame frame;
  for (auto _ : state) {
    if (decoder->Next(frame, &error) != engine::video::VideoDecoder::Status::Frame) {
      state.PauseTiming();
      decoder = std::make_unique<engine::video::VideoDecoder>();
      decoder->Open(clip, &error);
      state.ResumeTiming();
      decoder->Next(frame, &error);
    }
    benchmark::DoNotOptimize(frame.pixels.rgba.data());
  }
  state.counters["width"] = frame.pixels.width;
  state.counters["height"] = frame.pixels.height;
}
BENCHMARK(BM_DecodeFrame1080x1920)->Unit(benchmark::kMillisecond);

// size: where the frame is shown; a small one leaves the upload as nearly all of the frame's cost.
struct Surface {
  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context;
  engine::RawImage* image = nullptr;
  engine::Pixels pixels;

  explicit Surface(engine::Vec2 size = {1080, 1920}) {
    engine::RenderOptions o;
    o.headless = true;
    o.title = "bench";
    context = std::make_unique<engine::RenderContext>(o);
    context->Attach(harness.Engine());
    engine::Node* canvas = engine::ui::CreateCanvas();
    image = engine::ui::CreateRect(canvas, "video", {}, size)->AddComponent<engine::RawImage>();
    pixels.width = 1080;
    pixels.height = 1920;
    pixels.rgba.assign(1080u * 1920u * 4u, 128);
    image->texture = engine::MakeTexture(pixels, "video");
    harness.Step();
  }
  ~Surface() { context->Detach(); }
};

void BM_HandoffAndUpload1080x1920(benchmark::State& state) {
  Surface s(state.range(0) ? engine::Vec2{1080, 1920} : engine::Vec2{16, 16});
  for (auto _ : state) {
    state.PauseTiming();
    engine::Pixels next = s.pixels;  // the worker's frame, made off the clock
    next.rgba[state.iterations() % next.rgba.size()] ^= 1;
    state.ResumeTiming();
    s.image->texture->SetPixels(std::move(next));
    s.image->SetVerticesDirty();
    s.harness.Step();
  }
}
BENCHMARK(BM_HandoffAndUpload1080x1920)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameWithoutNewVideoFrame_Baseline(benchmark::State& state) {
  Surface s(state.range(0) ? engine::Vec2{1080, 1920} : engine::Vec2{16, 16});
  for (auto _ : state) s.harness.Step();
}
BENCHMARK(BM_FrameWithoutNewVideoFrame_Baseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The handoff is a move, a microsecond or so, while the frame it hands over is an 8 MB copy made with the timer
// paused: left to pick its own count the library runs it until the paused copies have taken hours, so the count is
// fixed.
void BM_HandoffOnly1080x1920(benchmark::State& state) {
  Surface s;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Pixels next = s.pixels;
    state.ResumeTiming();
    s.image->texture->SetPixels(std::move(next));
    s.image->SetVerticesDirty();
  }
}
BENCHMARK(BM_HandoffOnly1080x1920)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
