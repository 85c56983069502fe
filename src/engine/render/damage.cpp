// Drawing only what changed: on the software renderer the output keeps the last presented picture, so a frame that
// differs from it in a few drawables (a turn bar shrinking, a clock's digits, a pulsing icon) draws again only the
// rectangles around them — as they were and as they are — with every command reaching into one played clipped to
// it, instead of the whole screen. A frame whose drawables are not the same list (one more or less) is drawn whole.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/render_internal.hpp"

namespace engine {
namespace {

bool Empty(const SDL_FRect& r) { return !(r.w > 0) || !(r.h > 0); }

SDL_FRect Union(const SDL_FRect& a, const SDL_FRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const SDL_FRect& a, const SDL_Rect& b) {
  return !Empty(a) && a.x < static_cast<float>(b.x + b.w) && a.x + a.w > static_cast<float>(b.x) &&
         a.y < static_cast<float>(b.y + b.h) && a.y + a.h > static_cast<float>(b.y);
}

}  // namespace

void RenderContext::Impl::BeginSegment() {
  const render_detail::FrameHash fresh;
  if (commands.size() > segmentStart || segmentHash.value != fresh.value) {
    Segment s;
    s.hash = segmentHash.value;
    for (size_t i = segmentStart; i < commands.size(); ++i) s.bounds = Union(s.bounds, commandBounds[i]);
    // A command list that is not the same length hashes differently as well.
    s.hash ^= (commands.size() - segmentStart) * 0x9E3779B97F4A7C15ull;
    s.end = commands.size();
    s.through = hash.value;
    segments.push_back(s);
  }
  segmentStart = commands.size();
  segmentHash = {};
}

namespace {

SDL_Rect OutwardRect(const SDL_FRect& r) {
  // Whole reference units, rounded outward, and two more each side: the software renderer lands copies on whole
  // output pixels and smooth scaling reads a texel past each edge.
  const int x0 = static_cast<int>(std::floor(r.x)) - 2, y0 = static_cast<int>(std::floor(r.y)) - 2;
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)) + 2, y1 = static_cast<int>(std::ceil(r.y + r.h)) + 2;
  return {x0, y0, x1 - x0, y1 - y0};
}

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect Merged(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect m;
  SDL_UnionRect(&a, &b, &m);
  return m;
}

}  // namespace

RenderContext::Impl::Redraw RenderContext::Impl::Damage(int width, int height, std::vector<SDL_Rect>& rects) const {
  rects.clear();
  if (!OutputRetained() || segments.size() != presentedSegments.size()) return Redraw::Whole;
  const SDL_Rect reference{0, 0, options.referenceWidth, options.referenceHeight};
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].hash == presentedSegments[i].hash) continue;
    for (const SDL_FRect& part : {segments[i].bounds, presentedSegments[i].bounds}) {
      if (Empty(part)) continue;
      SDL_Rect r = OutwardRect(part);
      if (!SDL_IntersectRect(&r, &reference, &r)) continue;
      // Rectangles that overlap, or whose union costs little more than both, become one.
      bool merged = true;
      while (merged) {
        merged = false;
        for (size_t j = 0; j < rects.size(); ++j) {
          const SDL_Rect u = Merged(rects[j], r);
          if (SDL_HasIntersection(&rects[j], &r) || Area(u) * 2 <= (Area(rects[j]) + Area(r)) * 3) {
            r = u;
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
            merged = true;
            break;
          }
        }
      }
      rects.push_back(r);
    }
  }
  // Every change lies outside the screen or draws nothing: the picture shown is this frame's already.
  if (rects.empty()) return Redraw::Nothing;
  // Many scattered changes become a few rectangles, each time joining the two whose union adds the least area: a
  // change at the top and one at the bottom (both players' panels) stay two bands instead of one reaching over the
  // whole screen. A large change is drawn whole, since clipping every command to it would save little.
  constexpr size_t kMostRects = 6;
  while (rects.size() > kMostRects) {
    size_t bestA = 0, bestB = 1;
    long bestCost = -1;
    for (size_t a = 0; a < rects.size(); ++a)
      for (size_t b = a + 1; b < rects.size(); ++b) {
        const long cost = Area(Merged(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]);
        if (bestCost < 0 || cost < bestCost) bestCost = cost, bestA = a, bestB = b;
      }
    rects[bestA] = Merged(rects[bestA], rects[bestB]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
  const float k = Scale();
  double area = 0;
  for (const SDL_Rect& r : rects) area += static_cast<double>(Area(r)) * k * k;
  if (area > 0.4 * width * height) {
    rects.clear();
    return Redraw::Whole;
  }
  return Redraw::Rects;
}

void RenderContext::Impl::PlayDamage(const std::vector<SDL_Rect>& rects) {
  const size_t resume = LayerResumes();
  const bool layer = resume > 0;
  const float k = Scale();
  double pixels = 0;
  damageOn = true;
  for (const SDL_Rect& damage : rects) {
    damageClip = damage;
    SDL_RenderSetClipRect(renderer, &damageClip);
    size_t first = 0;
    if (layer) {
      // The world holds still: its part of the rectangle comes from the kept layer (one opaque copy, clipped).
      int width = 0, height = 0;
      SDL_GetRendererOutputSize(renderer, &width, &height);
      SDL_SetTextureBlendMode(worldLayer.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(worldLayer.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(worldLayer.texture, 255);
      const SDL_FRect dst{0.25f / k, 0.25f / k, (static_cast<float>(width) + 0.25f) / k,
                          (static_cast<float>(height) + 0.25f) / k};
      SDL_RenderCopyF(renderer, worldLayer.texture, nullptr, &dst);
      first = resume;
      stats.worldFromLayer = true;
    }
    for (size_t i = first; i < commands.size(); ++i) {
      const Command& c = commands[i];
      if (c.kind == Command::Kind::Clip || c.kind == Command::Kind::Clear || Overlap(commandBounds[i], damage)) Play(c);
    }
    pixels += std::round(damage.w * k) * std::round(damage.h * k);
  }
  damageOn = false;
  SDL_RenderSetClipRect(renderer, nullptr);
  NoteWalk();
  stats.partial = true;
  stats.damagedPixels = static_cast<int>(pixels);
}

}  // namespace engine
