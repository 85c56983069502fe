// The world layer: on the software renderer the world pass (the clear and every world drawable: the map, its tiles,
// the clouds) is the costliest part of a frame, and it rarely changes while the interface above it does (a clock
// ticking, a pop-up opening, a sticker flying). Once the world's part of the frame's record is the same in two walks
// running, it is drawn (into the output, then read back into a texture of the output's size), and while it stays the
// same each drawn frame copies that texture (one opaque copy) instead of drawing the world again. The world's part of
// the record is the frame hash taken once the world pass was recorded, so anything that changes what the world draws (a
// camera move, a tile's colour, a texture's pixels, an animation) draws it the ordinary way again in that same frame.
#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {

void RenderContext::Impl::ReleaseWorldLayer() {
  if (worldLayer.texture) SDL_DestroyTexture(worldLayer.texture);
  worldLayer = {};
}

bool RenderContext::Impl::DrawWorldLayer(int width, int height) {
  if (!worldLayer.texture || worldLayer.width != width || worldLayer.height != height) {
    if (worldLayer.texture) SDL_DestroyTexture(worldLayer.texture);
    worldLayer.texture = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    worldLayer.valid = false;
    if (!worldLayer.texture) return false;
    ++textureCreates;
    worldLayer.width = width;
    worldLayer.height = height;
  }
  // The world is drawn into the output as usual (where the renderer's own scaled copies apply) and the output is then
  // read into the layer, so the frame needs no copy of the layer.
  for (size_t i = 0; i < worldEnd; ++i) Play(commands[i]);
  SDL_RenderSetClipRect(renderer, nullptr);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(worldLayer.texture, nullptr, &pixels, &pitch) != 0) return false;
  const bool read = SDL_RenderReadPixels(renderer, nullptr, textureFormat, pixels, pitch) == 0;
  SDL_UnlockTexture(worldLayer.texture);
  if (!read) return false;
  worldLayer.shows = worldHash;
  worldLayer.valid = true;
  stats.worldLayerDrawn = true;
  return true;
}

void RenderContext::Impl::PlayFrame() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const float k = Scale();
  // Only where the reference space fills the output exactly (no letterbox bars), so the layer is the whole output.
  const bool fits = k > 0 && width == static_cast<int>(std::lround(options.referenceWidth * k)) &&
                    height == static_cast<int>(std::lround(options.referenceHeight * k));
  const bool still = worldLayer.lastWalk == framesRendered - 1 && worldLayer.lastWalkHash == worldHash;
  worldLayer.lastWalk = framesRendered;
  worldLayer.lastWalkHash = worldHash;
  if (!software || !fits || worldEnd <= 1 || worldEnd > commands.size()) {
    PlayAll();
    return;
  }
  bool ready =
      worldLayer.valid && worldLayer.shows == worldHash && worldLayer.width == width && worldLayer.height == height;
  bool drawnHere = false;  // the world was just drawn into the output to fill the layer
  if (!ready && still) ready = drawnHere = DrawWorldLayer(width, height);
  if (!ready) {
    PlayAll();
    return;
  }
  if (drawnHere) {
    for (size_t i = worldEnd; i < commands.size(); ++i) Play(commands[i]);
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  SDL_SetTextureBlendMode(worldLayer.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(worldLayer.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(worldLayer.texture, 255);
  SDL_RenderSetClipRect(renderer, nullptr);
  // A quarter pixel more: the software renderer truncates to whole pixels (see SubmitCopy).
  const SDL_FRect dst{0.25f / k, 0.25f / k, (static_cast<float>(width) + 0.25f) / k,
                      (static_cast<float>(height) + 0.25f) / k};
  SDL_RenderCopyF(renderer, worldLayer.texture, nullptr, &dst);
  for (size_t i = worldEnd; i < commands.size(); ++i) Play(commands[i]);
  SDL_RenderSetClipRect(renderer, nullptr);
  stats.worldFromLayer = true;
}

}  // namespace engine
