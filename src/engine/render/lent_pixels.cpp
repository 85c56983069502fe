// Pictures in memory once: on the software renderer a texture's copy is a picture in memory holding the same
// values as the texture's own pixels, so once the copy is current the texture lends its bytes to it and reads them
// back from it when asked (a resample, a hit test, another renderer's upload). A new picture is lent a few frames
// after its upload, once the reads a new picture gets (its resampled copy, a bake) are done; one given back its
// pixels keeps them for a while before it lends them again, so a picture read often is not read back over and over.
#include <SDL2/SDL.h>

#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {
namespace {

constexpr std::int64_t kSmallest = 64 * 1024;  // bytes: below this a loan is not worth its bookkeeping
constexpr std::int64_t kWalksAfterUpload = 4;
constexpr std::int64_t kWalksBeforeLendingAgain = 90 * 3;

}  // namespace

Pixels RenderContext::Impl::ReadCopy(SDL_Texture* texture, int width, int height) {
  Pixels p;
  void* texels = nullptr;
  int pitch = 0;
  // A streaming texture of the software renderer locks onto its own picture: what it was given, unchanged.
  if (!texture || SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) {
    log::Error("A texture's copy could not be read back: {}", SDL_GetError());
    return p;
  }
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<size_t>(width) * height * 4);
  SDL_ConvertPixels(width, height, textureFormat, texels, pitch, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), width * 4);
  SDL_UnlockTexture(texture);
  return p;
}

void RenderContext::Impl::LendCurrentPixels() {
  if (!software) return;
  for (auto& [id, g] : textures) {
    if (!g.texture || !g.source || g.life.expired()) continue;
    const Texture& t = *g.source;
    if (g.lent && !t.PixelsLent()) g.lent = false;  // new pixels ended the loan
    if (g.lent || t.PixelsLent() || g.version != t.Version() || g.width != t.Width() || g.height != t.Height())
      continue;
    if (static_cast<std::int64_t>(g.width) * g.height * 4 < kSmallest) continue;
    // A picture that has changed before (a video's frame) is neither resampled nor baked soon: lent the next frame.
    if (framesRendered - g.uploadedWalk < (t.Version() > 1 ? 1 : kWalksAfterUpload)) continue;
    if (framesRendered - g.takenBackWalk < kWalksBeforeLendingAgain) continue;
    g.lent = true;
    t.LendPixels([this, id = id] {
      auto it = textures.find(id);
      if (it == textures.end() || !it->second.lent) return Pixels{};
      it->second.lent = false;
      it->second.takenBackWalk = framesRendered;
      return ReadCopy(it->second.texture, it->second.width, it->second.height);
    });
  }
}

void RenderContext::Impl::EndLoan(render_detail::GpuTexture& g) {
  if (g.lent && g.source && !g.life.expired()) g.source->EndLoan();
  g.lent = false;
}

}  // namespace engine
