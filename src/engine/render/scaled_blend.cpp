// Scaled, blended copies on the software renderer, drawn by our own loop. SDL draws such a copy (smooth scaling with
// a colour or alpha modulation) by stretching it into a temporary picture of its whole size and then blending that
// in a plain per-pixel loop: a cloud blown up over the map cost about 5 ms a frame. Here only the part of the copy
// the output shows is computed, straight into the window's surface: each source row is scaled across once (and
// modulated), kept while the destination rows between it and the next reuse it, and every destination row is the
// two neighbouring scaled rows mixed and blended over what is there, in byte loops the compiler vectorises. Fully
// transparent stretches at either end of a row are skipped.
//
// The sampling follows SDL's smooth scaling (pixel centres mapped onto the source part, 7-bit weights, edge texels
// repeated at the part's border), so the picture is SDL's within a level or two per channel, from rounding.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/render_internal.hpp"

namespace engine {
namespace {

// On x86-64 the row loops are also built for AVX2 (twice the bytes a step), picked when the processor has it. The
// pick is an ifunc resolved while the program is being loaded, before a sanitizer's runtime is up; the thread
// sanitizer's instrumented resolver crashes there, so sanitizer builds keep the one default version.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define TARKAMON_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TARKAMON_VECTOR_CLONES
#endif

constexpr int kWeightBits = 7, kOne = 1 << kWeightBits;

// Where destination pixel i of n takes its source texels (of m), and the weight of the second.
struct Tap {
  int first, second;
  int weight;
};

Tap MapPixel(int i, int n, int m) {
  const std::int64_t step = (static_cast<std::int64_t>(m) << 16) / n;
  const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;  // the first pixel's centre
  const std::int64_t fp = start + step * i;
  if (fp < 0) return {0, 0, 0};
  const int index = static_cast<int>(fp >> 16);
  if (index > m - 2) return {m - 1, m - 1, 0};
  return {index, index + 1, static_cast<int>((fp >> (16 - kWeightBits)) & (kOne - 1))};
}

// x / 255 cut to a whole number (as SDL's blending cuts it), for x up to 255 × 255.
inline std::uint16_t Div255(std::uint16_t x) { return static_cast<std::uint16_t>((x + 1 + (x >> 8)) >> 8); }

// One source row scaled across: texels p and q of each pixel (gathered), mixed by the per-byte weights of q, then
// each byte modulated (mod: the multiplier of each byte, repeated per pixel).
[[gnu::noinline]] TARKAMON_VECTOR_CLONES void ScaleRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict p,
                                                       const std::uint8_t* __restrict q,
                                                       const std::uint8_t* __restrict weight,
                                                       const std::uint8_t* __restrict mod, int bytes, bool modulated) {
  if (modulated)
    for (int i = 0; i < bytes; ++i) {
      const std::uint16_t v = static_cast<std::uint16_t>((p[i] * (kOne - weight[i]) + q[i] * weight[i]) >> kWeightBits);
      out[i] = static_cast<std::uint8_t>(Div255(static_cast<std::uint16_t>(v * mod[i])));
    }
  else
    for (int i = 0; i < bytes; ++i)
      out[i] = static_cast<std::uint8_t>((p[i] * (kOne - weight[i]) + q[i] * weight[i]) >> kWeightBits);
}

// One destination row: the scaled rows a and b (pixels, alpha in the top byte) mixed by weight w of b, then blended
// over dst. Plain loops the compiler turns into vector code.
[[gnu::noinline]] TARKAMON_VECTOR_CLONES void BlendRow(std::uint32_t* __restrict dst, const std::uint32_t* __restrict a,
                                                       const std::uint32_t* __restrict b, int w, int pixels,
                                                       std::uint32_t* __restrict mixed,
                                                       std::uint32_t* __restrict cover) {
  const int bytes = pixels * 4;
  const std::uint16_t wa = static_cast<std::uint16_t>(kOne - w), wb = static_cast<std::uint16_t>(w);
  {
    const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
    auto* m = reinterpret_cast<std::uint8_t*>(mixed);
    for (int i = 0; i < bytes; ++i)
      m[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(pa[i] * wa + pb[i] * wb) >> kWeightBits);
  }
  // Every byte of a pixel is blended by that pixel's alpha; its alpha byte blends a full 255 (what SDL's blend
  // leaves there: alpha + (255 - alpha) × the alpha below).
  for (int p = 0; p < pixels; ++p) {
    cover[p] = (mixed[p] >> 24) * 0x01010101u;
    mixed[p] |= 0xFF000000u;
  }
  auto* d = reinterpret_cast<std::uint8_t*>(dst);
  const auto* m = reinterpret_cast<const std::uint8_t*>(mixed);
  const auto* k = reinterpret_cast<const std::uint8_t*>(cover);
  for (int i = 0; i < bytes; ++i) {
    const std::uint16_t c = k[i];
    // Two cut divisions, as SDL's blend has them: the source premultiplied, then what shows through of the output.
    d[i] = static_cast<std::uint8_t>(Div255(static_cast<std::uint16_t>(m[i] * c)) +
                                     Div255(static_cast<std::uint16_t>(d[i] * (255 - c))));
  }
}

}  // namespace

bool RenderContext::Impl::PlayScaledBlend(const Command& c) {
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN || SDL_GetRenderTarget(renderer)) return false;
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(c.texture, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  // The software renderer draws into the window's surface (SDL_GetWindowSurface hands out the same one).
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  if (!surface || surface->w != width || surface->h != height || surface->format->BytesPerPixel != 4) return false;
  // Only without letterbox bars: the output's pixels are then the reference space's, from its corner.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  if (viewport.x != 0 || viewport.y != 0) return false;
  // Source and output with the same colour bytes, the source's alpha in the top byte.
  Uint32 rmask, gmask, bmask, amask;
  int bpp;
  if (!SDL_PixelFormatEnumToMasks(format, &bpp, &rmask, &gmask, &bmask, &amask) || bpp != 32 || amask != 0xFF000000u)
    return false;
  const SDL_PixelFormat* out = surface->format;
  if (out->Rmask != rmask || out->Gmask != gmask || out->Bmask != bmask || (out->Amask && out->Amask != amask))
    return false;
  // The pixels the copy covers, truncated as SDL truncates them.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  const int dx = static_cast<int>(c.dst.x * sx), dy = static_cast<int>(c.dst.y * sy);
  const int dw = static_cast<int>(c.dst.w * sx), dh = static_cast<int>(c.dst.h * sy);
  const SDL_Rect src = c.src;
  if (dw <= 0 || dh <= 0 || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > tw ||
      src.y + src.h > th)
    return false;
  if (dw == src.w && dh == src.h) return false;  // unscaled: SDL's own blit is fast
  if (c.color.a == 0) return true;
  int x0 = std::max(dx, 0), x1 = std::min(dx + dw, width);
  int y0 = std::max(dy, 0), y1 = std::min(dy + dh, height);
  if (SDL_RenderIsClipEnabled(renderer)) {
    // The clip in output pixels, rounded as SDL rounds it (the corner down, the size cut).
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    const int cx = static_cast<int>(std::floor(clip.x * static_cast<double>(sx)));
    const int cy = static_cast<int>(std::floor(clip.y * static_cast<double>(sy)));
    x0 = std::max(x0, cx), x1 = std::min(x1, cx + static_cast<int>(clip.w * static_cast<double>(sx)));
    y0 = std::max(y0, cy), y1 = std::min(y1, cy + static_cast<int>(clip.h * static_cast<double>(sy)));
  }
  if (x0 >= x1 || y0 >= y1) return true;

  SDL_RenderFlush(renderer);  // what was queued before lands first
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(c.texture, nullptr, &texels, &pitch) != 0) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    SDL_UnlockTexture(c.texture);
    return false;
  }

  // Modulation of each byte of a texel: the tint's colour on the colour bytes, its alpha on the alpha byte.
  std::uint32_t mod[4];
  for (int byte = 0; byte < 4; ++byte) {
    const Uint32 mask = 0xFFu << (8 * byte);
    mod[byte] = mask == rmask ? c.color.r : mask == gmask ? c.color.g : mask == bmask ? c.color.b : c.color.a;
  }
  const bool modulated = mod[0] != 255 || mod[1] != 255 || mod[2] != 255 || mod[3] != 255;

  const int span = x1 - x0;
  const size_t n = static_cast<size_t>(span);
  // Per pixel of the span: its two source columns; per byte: the second's weight and the byte's modulation.
  blendColumns.resize(2 * n);
  blendScratch.resize(8 * n);
  std::uint32_t* rows = blendScratch.data();  // two scaled source rows
  std::uint32_t* mixed = rows + 2 * n;
  std::uint32_t* cover = mixed + n;
  std::uint32_t* gatheredP = cover + n;
  std::uint32_t* gatheredQ = gatheredP + n;
  auto* weights = reinterpret_cast<std::uint8_t*>(gatheredQ + n);
  auto* mods = reinterpret_cast<std::uint8_t*>(gatheredQ + 2 * n);
  for (int x = x0; x < x1; ++x) {
    const Tap t = MapPixel(x - dx, dw, src.w);
    const size_t i = static_cast<size_t>(x - x0);
    blendColumns[2 * i] = t.first, blendColumns[2 * i + 1] = t.second;
    for (int byte = 0; byte < 4; ++byte) {
      weights[4 * i + byte] = static_cast<std::uint8_t>(t.weight);
      mods[4 * i + byte] = static_cast<std::uint8_t>(mod[byte]);
    }
  }
  struct Scaled {
    int row = -1;
    int first = 0, last = -1;  // the pixels of it that are not fully transparent
  } slot[2];

  // Scales source row r across into a slot (unless one holds it already); which slot.
  auto scaleRow = [&](int r, int keep) {
    for (int s = 0; s < 2; ++s)
      if (slot[s].row == r) return s;
    const int s = keep == 0 ? 1 : 0;
    std::uint32_t* out = rows + static_cast<size_t>(s) * n;
    const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(texels) +
                                                            static_cast<size_t>(src.y + r) * pitch) +
                     src.x;
    for (size_t i = 0; i < n; ++i) {
      gatheredP[i] = in[blendColumns[2 * i]];
      gatheredQ[i] = in[blendColumns[2 * i + 1]];
    }
    ScaleRow(reinterpret_cast<std::uint8_t*>(out), reinterpret_cast<const std::uint8_t*>(gatheredP),
             reinterpret_cast<const std::uint8_t*>(gatheredQ), weights, mods, span * 4, modulated);
    int first = 0, last = span - 1;
    while (first <= last && !(out[first] >> 24)) ++first;
    while (last >= first && !(out[last] >> 24)) --last;
    if (first > last) first = span, last = -1;
    slot[s] = {r, first, last};
    return s;
  };

  auto* target = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = y0; y < y1; ++y) {
    const Tap t = MapPixel(y - dy, dh, src.h);
    const int a = scaleRow(t.first, -1);
    const int b = t.weight ? scaleRow(t.second, a) : a;
    const int first = std::min(slot[a].first, slot[b].first), last = std::max(slot[a].last, slot[b].last);
    if (first > last) continue;  // transparent across
    auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<size_t>(y) * surface->pitch) + x0 + first;
    BlendRow(row, rows + static_cast<size_t>(a) * n + first, rows + static_cast<size_t>(b) * n + first, t.weight,
             last - first + 1, mixed, cover);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UnlockTexture(c.texture);
  ++stats.ownScaledBlends;
  return true;
}

}  // namespace engine
