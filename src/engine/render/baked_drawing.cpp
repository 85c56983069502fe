// Baked pictures: painted once on the CPU at their exact output size, then copied pixel for pixel while their key
// stays the same.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/bitmap.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {
namespace {

bool Transparent(const Pixels& p) {
  for (size_t i = 3; i < p.rgba.size(); i += 4)
    if (p.rgba[i] != 0) return false;
  return true;
}

// The widest run of opaque pixels through the middle row, grown up and down over the rows that are opaque across
// it: the inside of a panel, less its rounded or soft edges. Too small to be worth a copy of its own: empty.
SDL_Rect OpaqueBand(const Pixels& p) {
  const int w = p.width, h = p.height;
  auto opaque = [&](int x, int y) { return p.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] == 255; };
  const int mid = h / 2;
  if (w <= 0 || h <= 0 || !opaque(w / 2, mid)) return {};
  int x0 = w / 2, x1 = w / 2 + 1;
  while (x0 > 0 && opaque(x0 - 1, mid)) --x0;
  while (x1 < w && opaque(x1, mid)) ++x1;
  auto rowOpaque = [&](int y) {
    for (int x = x0; x < x1; ++x)
      if (!opaque(x, y)) return false;
    return true;
  };
  int y0 = mid, y1 = mid + 1;
  while (y0 > 0 && rowOpaque(y0 - 1)) --y0;
  while (y1 < h && rowOpaque(y1)) ++y1;
  const SDL_Rect band{x0, y0, x1 - x0, y1 - y0};
  return static_cast<long>(band.w) * band.h >= std::max(4096L, static_cast<long>(w) * h / 4) ? band : SDL_Rect{};
}

}  // namespace

bool RenderContext::DrawBaked(const void* owner, std::uint64_t key, const ScreenRect& destination,
                              const Painter& paint) {
  constexpr long kLargestBake = 600 * 1024;  // pixels; larger pictures are drawn the ordinary way
  constexpr long kBakeBudget = 96 * 1024;    // pixels baked in one frame (one picture always may be)
  impl->hashPaused = false;                  // what was drawn before this call is not part of this picture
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

  // The frame's record holds the picture by its key and place, whether it is copied from its bitmap or drawn the
  // ordinary way (the same picture): its turning into a baked copy changes nothing on screen.
  if (impl->recording) {
    for (render_detail::FrameHash* h : {&impl->hash, &impl->segmentHash}) {
      h->Mix(reinterpret_cast<std::uintptr_t>(owner));
      h->Mix(key);
      h->Mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(x0)) << 32 ^
             static_cast<std::uint32_t>(static_cast<std::int32_t>(y0)));
      h->Mix(render_detail::Channel(alpha));
    }
  }
  auto decline = [&] {
    impl->hashPaused = impl->recording;
    return false;
  };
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
    if (frame - b.stillSince < b.changes.FramesNeeded(frame)) return decline();
    // Many pictures turning still at once (a screen's first frames, the end of a transition) are baked a few per
    // frame, so no single frame pays for all of them; the rest draw the ordinary way until their turn.
    if (impl->bakedPixelsThisWalk > 0 && impl->bakedPixelsThisWalk + static_cast<long>(w) * h > kBakeBudget)
      return decline();
    impl->bakedPixelsThisWalk += static_cast<long>(w) * h;
    Pixels bitmap = MakeBitmap(w, h);
    if (!paint(bitmap) || bitmap.width != w || bitmap.height != h) return decline();
    // A bitmap this frame already copies from is replaced, not overwritten under that copy.
    const bool inUse = impl->recording && b.usedInWalk == frame;
    if (!b.texture || b.width != w || b.height != h || inUse) {
      if (inUse)
        impl->Retire(b.texture);
      else if (b.texture)
        SDL_DestroyTexture(b.texture);
      b.texture = impl->CreateTexture(w, h);
      if (!b.texture) return decline();
      b.width = w;
      b.height = h;
    }
    impl->UpdateTexture(b.texture, nullptr, bitmap.rgba.data(), w * 4);
    b.empty = Transparent(bitmap);
    b.opaque = b.empty ? SDL_Rect{} : OpaqueBand(bitmap);
    b.key = key;
    impl->stats.baked++;
  }
  b.lastUsed = frame;
  b.usedInWalk = frame;
  impl->stats.bakedDraws++;
  if (b.empty) return true;
  render_detail::Command c;
  c.kind = render_detail::Command::Kind::Copy;
  c.texture = b.texture;
  c.color = {255, 255, 255, render_detail::Channel(alpha)};
  // The software renderer truncates to whole pixels: a quarter pixel more lands the copy on exactly w × h output
  // pixels. Hardware renderers place it exactly.
  const float nudge = impl->software ? 0.25f : 0.f;
  impl->hashPaused = impl->recording;
  auto copy = [&](SDL_Rect part, SDL_BlendMode blend) {
    if (part.w <= 0 || part.h <= 0) return;
    c.src = part;
    c.blend = blend;
    c.dst = {(x0 + part.x + nudge) / k, (y0 + part.y + nudge) / k, (part.w + nudge) / k, (part.h + nudge) / k};
    impl->Submit(c, key);
  };
  const SDL_Rect& o = b.opaque;
  if (impl->software && c.color.a == 255 && o.w > 0 && o.h > 0) {
    // Blending costs the software renderer far more than a plain copy: only the edges around the opaque band blend.
    copy({0, 0, w, o.y}, SDL_BLENDMODE_BLEND);
    copy({0, o.y, o.x, o.h}, SDL_BLENDMODE_BLEND);
    copy(o, SDL_BLENDMODE_NONE);
    copy({o.x + o.w, o.y, w - o.x - o.w, o.h}, SDL_BLENDMODE_BLEND);
    copy({0, o.y + o.h, w, h - o.y - o.h}, SDL_BLENDMODE_BLEND);
  } else {
    copy({0, 0, w, h}, SDL_BLENDMODE_BLEND);
  }
  impl->hashPaused = false;
  return true;
}

}  // namespace engine
