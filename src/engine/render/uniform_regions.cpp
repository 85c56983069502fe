// Uniform parts of textures, remembered by texture, version and area: looked at once, then known.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {
namespace {

// Whether every 4-byte texel of a w × h area, rows `pitch` bytes apart from `first`, is the first one.
bool AllTexelsEqual(const std::uint8_t* first, size_t pitch, int w, int h) {
  std::uint32_t value;
  std::memcpy(&value, first, 4);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = first + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
      if (v != value) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Rgba> RenderContext::Impl::UniformRegion(const Texture& t, const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0 || area.x < 0 || area.y < 0 || area.x + area.w > t.Width() ||
      area.y + area.h > t.Height())
    return std::nullopt;
  const RegionKey key{t.Id(), t.Version(), area.x, area.y, area.w, area.h};
  if (auto it = uniformRegions.find(key); it != uniformRegions.end()) return it->second;
  // Pixels on loan to this renderer's copy are looked at there, in its format, and stay on loan.
  if (const render_detail::GpuTexture* g = Resident(t);
      g && g->lent && t.PixelsLent() && textureFormat == SDL_PIXELFORMAT_ARGB8888) {
    std::optional<Rgba> result = UniformInCopy(g->texture, area);
    uniformRegions.emplace(key, result);
    return result;
  }
  const Pixels& p = t.GetPixels();
  if (uniformRegions.size() > 4096) uniformRegions.clear();  // old versions and textures long gone
  const bool same = AllTexelsEqual(&p.rgba[(static_cast<size_t>(area.y) * p.width + area.x) * 4],
                                   static_cast<size_t>(p.width) * 4, area.w, area.h);
  std::optional<Rgba> result;
  if (same) {
    const std::uint8_t* c = &p.rgba[(static_cast<size_t>(area.y) * p.width + area.x) * 4];
    result = Rgba{c[0], c[1], c[2], c[3]};
  }
  uniformRegions.emplace(key, result);
  return result;
}

std::optional<Rgba> RenderContext::Impl::UniformInCopy(SDL_Texture* texture, const SDL_Rect& area) {
  void* texels = nullptr;
  int pitch = 0;
  if (!texture || SDL_LockTexture(texture, &area, &texels, &pitch) != 0) return std::nullopt;
  std::uint32_t first;
  std::memcpy(&first, texels, 4);
  const bool same =
      AllTexelsEqual(static_cast<const std::uint8_t*>(texels), static_cast<size_t>(pitch), area.w, area.h);
  SDL_UnlockTexture(texture);
  if (!same) return std::nullopt;
  // ARGB8888 words: alpha in the top byte.
  return Rgba{static_cast<std::uint8_t>(first >> 16), static_cast<std::uint8_t>(first >> 8),
              static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 24)};
}

}  // namespace engine
