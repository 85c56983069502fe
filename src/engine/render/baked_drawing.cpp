// Baked pictures: painted once on the CPU at their exact output size, then copied pixel for pixel while their key
// stays the same.
#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/bitmap.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {

bool RenderContext::DrawBaked(const void* owner, std::uint64_t key, const ScreenRect& destination,
                              const Painter& paint) {
  constexpr long kLargestBake = 600 * 1024;  // pixels; larger pictures are drawn the ordinary way
  constexpr long kBakeBudget = 96 * 1024;    // pixels baked in one frame (one picture always may be)
  if (destination.Empty() || !destination.Finite() || impl->ClippedAway()) return true;
  const float alpha = impl->Alpha();
  if (alpha <= 0) return true;
  const float k = OutputScale();
  if (!(k > 0)) return false;
  const float x0 = std::round(destination.x * k), y0 = std::round(destination.y * k);
  const int w = static_cast<int>(std::lround((destination.x + destination.width) * k - x0));
  const int h = static_cast<int>(std::lround((destination.y + destination.height) * k - y0));
  if (w <= 0 || h <= 0) return true;
  if (static_cast<long>(w) * h > kLargestBake) return false;
  key = (key ^ (static_cast<std::uint64_t>(w) << 40) ^ (static_cast<std::uint64_t>(h) << 20)) * 0x9E3779B97F4A7C15ull;

  render_detail::Baked& b = impl->baked[owner];
  const std::int64_t frame = impl->framesRendered;
  if (!(b.texture && b.key == key)) {
    if (b.seenFrame != frame || b.seenKey != key) {
      const bool running = b.seenKey == key && b.seenFrame == frame - 1;
      if (b.seenKey != key && b.seenFrame >= 0) b.changes.Note(frame);
      if (!running) b.stillSince = frame;
      b.seenKey = key;
      b.seenFrame = frame;
    }
    // A picture is baked once it was asked for in two frames running; one that keeps changing (a counter, a
    // percentage) only after holding still for a while, so it is not baked again and again.
    if (frame - b.stillSince < b.changes.FramesNeeded(frame)) return false;
    // Many pictures turning still at once (a screen's first frames, the end of a transition) are baked a few per
    // frame, so no single frame pays for all of them; the rest draw the ordinary way until their turn.
    if (impl->bakedPixelsThisWalk > 0 && impl->bakedPixelsThisWalk + static_cast<long>(w) * h > kBakeBudget)
      return false;
    impl->bakedPixelsThisWalk += static_cast<long>(w) * h;
    Pixels bitmap = MakeBitmap(w, h);
    if (!paint(bitmap) || bitmap.width != w || bitmap.height != h) return false;
    // A bitmap this frame already copies from is replaced, not overwritten under that copy.
    const bool inUse = impl->recording && b.usedInWalk == frame;
    if (!b.texture || b.width != w || b.height != h || inUse) {
      if (inUse)
        impl->Retire(b.texture);
      else if (b.texture)
        SDL_DestroyTexture(b.texture);
      b.texture = impl->CreateTexture(w, h);
      if (!b.texture) return false;
      b.width = w;
      b.height = h;
    }
    impl->UpdateTexture(b.texture, nullptr, bitmap.rgba.data(), w * 4);
    b.key = key;
    impl->stats.baked++;
  }
  b.lastUsed = frame;
  b.usedInWalk = frame;
  render_detail::Command c;
  c.kind = render_detail::Command::Kind::Copy;
  c.texture = b.texture;
  c.color = {255, 255, 255, render_detail::Channel(alpha)};
  c.src = {0, 0, w, h};
  // The software renderer truncates to whole pixels: a quarter pixel more lands the copy on exactly w × h output
  // pixels. Hardware renderers place it exactly.
  const float nudge = impl->software ? 0.25f : 0.f;
  c.dst = {(x0 + nudge) / k, (y0 + nudge) / k, (w + nudge) / k, (h + nudge) / k};
  impl->Submit(c, key);
  impl->stats.bakedDraws++;
  return true;
}

}  // namespace engine
