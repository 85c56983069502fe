#include "engine/render/bitmap.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); }

// Clips an area to a w × h bitmap.
PixelRect Clip(const PixelRect& r, int w, int h) {
  const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
  const int x1 = std::clamp(r.x + r.width, 0, w), y1 = std::clamp(r.y + r.height, 0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Pixels MakeBitmap(int width, int height) {
  Pixels p;
  p.width = std::max(width, 0);
  p.height = std::max(height, 0);
  p.rgba.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
  return p;
}

void FillBitmap(Pixels& target, const PixelRect& area, Color c) {
  const PixelRect r = Clip(area, target.width, target.height);
  if (r.Empty()) return;
  const std::uint8_t px[4] = {Byte(c.r * 255), Byte(c.g * 255), Byte(c.b * 255), Byte(c.a * 255)};
  for (int y = r.y; y < r.y + r.height; ++y) {
    std::uint8_t* row = &target.rgba[(static_cast<size_t>(y) * target.width + r.x) * 4];
    for (int x = 0; x < r.width; ++x) std::copy(px, px + 4, row + x * 4);
  }
}

void StretchBitmap(const Pixels& source, const PixelRect& from, Pixels& target, const PixelRect& to, Color tint) {
  const PixelRect src = Clip(from, source.width, source.height);
  if (src.Empty() || to.Empty()) return;
  const PixelRect dst = Clip(to, target.width, target.height);
  if (dst.Empty()) return;
  const float sx = static_cast<float>(src.width) / to.width, sy = static_cast<float>(src.height) / to.height;
  const float tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
  const int maxX = src.x + src.width - 1, maxY = src.y + src.height - 1;
  auto texel = [&](int x, int y) { return &source.rgba[(static_cast<size_t>(y) * source.width + x) * 4]; };
  for (int y = dst.y; y < dst.y + dst.height; ++y) {
    const float v = src.y + (y + 0.5f - to.y) * sy - 0.5f;
    const int y0 = std::clamp(static_cast<int>(std::floor(v)), src.y, maxY);
    const int y1 = std::min(y0 + 1, maxY);
    const float fy = std::clamp(v - y0, 0.f, 1.f);
    std::uint8_t* out = &target.rgba[(static_cast<size_t>(y) * target.width + dst.x) * 4];
    for (int x = dst.x; x < dst.x + dst.width; ++x, out += 4) {
      const float u = src.x + (x + 0.5f - to.x) * sx - 0.5f;
      const int x0 = std::clamp(static_cast<int>(std::floor(u)), src.x, maxX);
      const int x1 = std::min(x0 + 1, maxX);
      const float fx = std::clamp(u - x0, 0.f, 1.f);
      const std::uint8_t* p[4] = {texel(x0, y0), texel(x1, y0), texel(x0, y1), texel(x1, y1)};
      const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      float r = 0, g = 0, b = 0, a = 0;
      for (int i = 0; i < 4; ++i) {
        const float wa = w[i] * p[i][3];
        r += p[i][0] * wa;
        g += p[i][1] * wa;
        b += p[i][2] * wa;
        a += wa;
      }
      if (a <= 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      out[0] = Byte(r / a * tr);
      out[1] = Byte(g / a * tg);
      out[2] = Byte(b / a * tb);
      out[3] = Byte(a * ta);
    }
  }
}

}  // namespace engine
