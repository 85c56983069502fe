// The world layer: on the software renderer the world pass (the clear and every world drawable: the map, its tiles,
// the clouds) is the costliest part of a frame, and it rarely changes while the interface above it does (a clock
// ticking, a pop-up opening, a sticker flying). Once the world's part of the frame's record is the same in two walks
// running, it is drawn (into the output, then read back into a texture of the output's size), and while it stays the
// same each drawn frame copies that texture (one opaque copy) instead of drawing the world again. The world's part of
// the record is the frame hash taken once the world pass was recorded, so anything that changes what the world draws (a
// camera move, a tile's colour, a texture's pixels, an animation) draws it the ordinary way again in that same frame.
// Where only the last world drawables keep changing (clouds drifting over a map that holds still), the part before
// them is kept instead, once it has held still for two walks running, and each frame draws the moving ones over it.
#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {

void RenderContext::Impl::ReleaseWorldLayer() {
  if (worldLayer.texture) SDL_DestroyTexture(worldLayer.texture);
  worldLayer = {};
}

size_t RenderContext::Impl::LayerResumes() const {
  if (!worldLayer.valid || worldLayer.end <= 1 || worldEnd > commands.size() || worldSegments > segments.size())
    return 0;
  for (size_t i = 0; i < worldSegments; ++i) {
    const Segment& s = segments[i];
    if (s.end > worldLayer.end) break;
    if (s.end == worldLayer.end && s.through == worldLayer.shows) return s.end;
  }
  return 0;
}

void RenderContext::Impl::NoteWalk() {
  worldLayer.lastWalk = framesRendered;
  worldLayer.lastWalkThroughs.clear();
  for (size_t i = 0; i < worldSegments && i < segments.size(); ++i)
    worldLayer.lastWalkThroughs.push_back(segments[i].through);
}

bool RenderContext::Impl::DrawWorldLayer(int width, int height, const Segment& through) {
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
  worldLayer.valid = false;
  for (size_t i = 0; i < through.end; ++i) Play(commands[i]);
  SDL_RenderSetClipRect(renderer, nullptr);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(worldLayer.texture, nullptr, &pixels, &pitch) != 0) return false;
  const bool read = SDL_RenderReadPixels(renderer, nullptr, textureFormat, pixels, pitch) == 0;
  SDL_UnlockTexture(worldLayer.texture);
  if (!read) return false;
  worldLayer.shows = through.through;
  worldLayer.end = through.end;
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
  // The world segments that drew the same in the walk just before, from the first: the part of the world holding
  // still.
  size_t still = 0;
  if (worldLayer.lastWalk == framesRendered - 1)
    while (still < worldSegments && still < segments.size() && still < worldLayer.lastWalkThroughs.size() &&
           segments[still].through == worldLayer.lastWalkThroughs[still])
      ++still;
  // A part of the world is kept only once it has been the part holding still for two walks running (clouds drifting
  // over the map): a single change in the world is drawn the ordinary way and kept once it holds still.
  const bool steady = still == worldSegments || still == worldLayer.lastStill;
  worldLayer.lastStill = still;
  NoteWalk();
  if (!software || !fits || worldEnd <= 1 || worldEnd > commands.size()) {
    PlayAll();
    return;
  }
  size_t resume = LayerResumes();
  bool drawnHere = false;  // the world's still part was just drawn into the output to fill the layer
  // A layer that holds less than the still part is filled again (the clouds have cleared off the map).
  if (steady && still > 0 && segments[still - 1].end > std::max<size_t>(resume, 1)) {
    drawnHere = DrawWorldLayer(width, height, segments[still - 1]);
    resume = drawnHere ? worldLayer.end : 0;
  }
  if (resume == 0) {
    PlayAll();
    return;
  }
  if (!drawnHere) {
    SDL_SetTextureBlendMode(worldLayer.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(worldLayer.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(worldLayer.texture, 255);
    SDL_RenderSetClipRect(renderer, nullptr);
    // A quarter pixel more: the software renderer truncates to whole pixels (see SubmitCopy).
    const SDL_FRect dst{0.25f / k, 0.25f / k, (static_cast<float>(width) + 0.25f) / k,
                        (static_cast<float>(height) + 0.25f) / k};
    SDL_RenderCopyF(renderer, worldLayer.texture, nullptr, &dst);
    stats.worldFromLayer = true;
  }
  for (size_t i = resume; i < commands.size(); ++i) Play(commands[i]);
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace engine
