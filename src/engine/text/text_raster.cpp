#include "engine/text/text_raster.hpp"

#include <algorithm>
#include <cmath>

namespace engine::text {

RgbaImage::RgbaImage(int width, int height)
    : Width(std::clamp(width, 0, kMaxImageSide)),
      Height(std::clamp(height, 0, kMaxImageSide)),
      Pixels(static_cast<size_t>(Width) * Height * 4, 0) {}

Colour RgbaImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return Colour{0, 0, 0, 0};
  const uint8_t* p = Pixels.data() + (static_cast<size_t>(y) * Width + x) * 4;
  return Colour{p[0], p[1], p[2], p[3]};
}

namespace {

// Source-over in straight alpha; coverage scales the source's alpha.
void Blend(uint8_t* dst, Colour c, uint8_t coverage) {
  const float sa = static_cast<float>(c.A) * static_cast<float>(coverage) / (255.0f * 255.0f);
  if (sa <= 0) return;
  const float da = static_cast<float>(dst[3]) / 255.0f;
  const float outA = sa + da * (1 - sa);
  const auto channel = [&](uint8_t s, uint8_t d) {
    const float v = (static_cast<float>(s) * sa + static_cast<float>(d) * da * (1 - sa)) / outA;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  };
  dst[0] = channel(c.R, dst[0]);
  dst[1] = channel(c.G, dst[1]);
  dst[2] = channel(c.B, dst[2]);
  dst[3] = static_cast<uint8_t>(std::clamp(std::lround(outA * 255.0f), 0L, 255L));
}

}  // namespace

void DrawText(RgbaImage& target, const TextLayout& layout, GlyphAtlas& atlas, Colour colour, float originX,
              float originY) {
  if (!std::isfinite(originX) || !std::isfinite(originY) || colour.A == 0) return;
  struct Placed {
    const AtlasGlyph* entry;
    int left, top;
  };
  std::vector<Placed> placed;
  placed.reserve(layout.Glyphs.size());
  int minX = target.Width, minY = target.Height, maxX = 0, maxY = 0;
  for (const PositionedGlyph& g : layout.Glyphs) {
    const AtlasGlyph* entry = atlas.Get(g.Face, g.Glyph, layout.PixelSize);
    if (!entry || entry->Rect.Empty()) continue;
    const double penX = std::round(static_cast<double>(originX) + g.X);
    const double penY = std::round(static_cast<double>(originY) + g.Y);
    if (!(std::abs(penX) <= 1e6) || !(std::abs(penY) <= 1e6)) continue;
    const Placed p{entry, static_cast<int>(penX) + entry->BearingX, static_cast<int>(penY) - entry->BearingY};
    minX = std::min(minX, std::max(0, p.left));
    minY = std::min(minY, std::max(0, p.top));
    maxX = std::max(maxX, std::min(target.Width, p.left + entry->Rect.Width));
    maxY = std::max(maxY, std::min(target.Height, p.top + entry->Rect.Height));
    placed.push_back(p);
  }
  if (minX >= maxX || minY >= maxY) return;

  // Joined letters overlap: their coverage is united first and the colour blended once, so a translucent label
  // is not darker where two glyphs meet.
  const int maskWidth = maxX - minX, maskHeight = maxY - minY;
  std::vector<uint8_t> mask(static_cast<size_t>(maskWidth) * maskHeight, 0);
  for (const Placed& p : placed) {
    const AtlasPage& page = atlas.Page(p.entry->Page);
    const AtlasRect& r = p.entry->Rect;
    const int x0 = std::max(0, minX - p.left), y0 = std::max(0, minY - p.top);
    const int x1 = std::min(r.Width, maxX - p.left), y1 = std::min(r.Height, maxY - p.top);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* src = page.Alpha.data() + static_cast<size_t>(r.Y + y) * page.Width + r.X;
      uint8_t* dst = mask.data() + static_cast<size_t>(p.top + y - minY) * maskWidth + (p.left - minX);
      for (int x = x0; x < x1; ++x) {
        if (src[x]) dst[x] = static_cast<uint8_t>(255 - (255 - dst[x]) * (255 - src[x]) / 255);
      }
    }
  }
  for (int y = 0; y < maskHeight; ++y) {
    const uint8_t* coverage = mask.data() + static_cast<size_t>(y) * maskWidth;
    uint8_t* dst = target.Pixels.data() + (static_cast<size_t>(minY + y) * target.Width + minX) * 4;
    for (int x = 0; x < maskWidth; ++x) {
      if (coverage[x]) Blend(dst + static_cast<size_t>(x) * 4, colour, coverage[x]);
    }
  }
}

RgbaImage RenderText(const TextLayout& layout, GlyphAtlas& atlas, Colour colour) {
  const auto side = [](float v) {
    return std::isfinite(v) && v > 0 ? static_cast<int>(std::min<float>(std::ceil(v), kMaxImageSide)) : 0;
  };
  RgbaImage image(side(layout.BoxWidth), side(layout.BoxHeight));
  DrawText(image, layout, atlas, colour);
  return image;
}

std::vector<uint8_t> CoverageToRgba(const AtlasPage& page) {
  std::vector<uint8_t> rgba(page.Alpha.size() * 4, 255);
  for (size_t i = 0; i < page.Alpha.size(); ++i) rgba[i * 4 + 3] = page.Alpha[i];
  return rgba;
}

}  // namespace engine::text
