// Cost of walking UTF-8 as each side does it: the platform decoder (to code points, and counting), the text
// system's decoding for layout, the backend's validity check and its log escape. The input is a 4 KiB mix of
// Persian, ASCII and emoji, as chat lines and question texts are; the "Broken" cases put a malformed byte every
// 64 bytes, so the replacement path is measured too.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/utf8.hpp"
#include "engine/unicode/utf8.hpp"
#include "server/common/text.hpp"
#include "server/match/text_for_log.hpp"

namespace {

std::string Sample(bool broken) {
  const std::string line = "پرسش ۱۲: پایتخت ایران کدام است؟ Tehran 😀 ";
  std::string out;
  while (out.size() < 4096) out += line;
  if (broken)
    for (std::size_t i = 0; i < out.size(); i += 64) out[i] = static_cast<char>(0xFF);
  return out;
}

const std::string& Text(bool broken) {
  static const std::string clean = Sample(false), bad = Sample(true);
  return broken ? bad : clean;
}

void SetBytes(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PlatformDecode(benchmark::State& state) {
  const std::string& text = Text(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(engine::utf8::Decode(text));
  SetBytes(state, text);
}
BENCHMARK(BM_PlatformDecode)->ArgName("broken")->Arg(0)->Arg(1);

void BM_PlatformLength(benchmark::State& state) {
  const std::string& text = Text(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(engine::utf8::Length(text));
  SetBytes(state, text);
}
BENCHMARK(BM_PlatformLength)->ArgName("broken")->Arg(0)->Arg(1);

void BM_DecodeForLayout(benchmark::State& state) {
  const std::string& text = Text(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(engine::text::DecodeForLayout(text));
  SetBytes(state, text);
}
BENCHMARK(BM_DecodeForLayout)->ArgName("broken")->Arg(0)->Arg(1);

void BM_BackendIsValidUtf8(benchmark::State& state) {
  const std::string& text = Text(false);
  for (auto _ : state) benchmark::DoNotOptimize(tarkamon::server::IsValidUtf8(text));
  SetBytes(state, text);
}
BENCHMARK(BM_BackendIsValidUtf8);

void BM_BackendLogEscape(benchmark::State& state) {
  const std::string& text = Text(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(tarkamon::server::match::ForLog(text, text.size()));
  SetBytes(state, text);
}
BENCHMARK(BM_BackendLogEscape)->ArgName("broken")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
