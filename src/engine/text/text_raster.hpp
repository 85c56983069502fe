// Software composition of a laid-out text into an RGBA bitmap: for tests that look at pixels and for a renderer's
// software path. Glyphs come from the atlas (rasterised there on first use) and are blended source-over.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/glyph_atlas.hpp"
#include "engine/text/text_types.hpp"

namespace engine::text {

// 4 bytes a pixel (R, G, B, A), straight alpha, rows top to bottom.
struct RgbaImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;

  RgbaImage() = default;
  RgbaImage(int width, int height);  // transparent; sides clamped to [0, kMaxImageSide]
  Colour At(int x, int y) const;     // transparent outside the image
};

inline constexpr int kMaxImageSide = 8192;

// Draws layout with its box's top-left at (originX, originY) in target, glyph pens rounded to whole pixels.
// Pixels outside target are clipped.
void DrawText(RgbaImage& target, const TextLayout& layout, GlyphAtlas& atlas, Colour colour, float originX = 0,
              float originY = 0);

// A transparent image the size of the layout's box (rounded up) with the text drawn into it.
RgbaImage RenderText(const TextLayout& layout, GlyphAtlas& atlas, Colour colour);

// The atlas page as white RGBA with its coverage as alpha, the form an RGBA texture takes for tinting by colour.
std::vector<uint8_t> CoverageToRgba(const AtlasPage& page);

}  // namespace engine::text
