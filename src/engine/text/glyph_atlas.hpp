// Glyph bitmaps for drawing: FreeType rasterises each (face, glyph index, pixel size) once into 8-bit coverage
// pages, shelf-packed. The last page grows (its height doubles) until it reaches the largest size, then a new page
// starts. Each page counts a Version that changes with every write and keeps the rectangles written since the
// renderer last called MarkUploaded (each shelf's new glyphs as one rectangle, and their bounding box), so a texture
// is re-uploaded only when, and only where, it changed. Versions never repeat, across pages too.
// Glyphs not asked for in a while (the texts of a finished match, at sizes the next screen does not use) are given
// up by ReleaseUnused: the pages are built again holding the others, their bitmaps copied unchanged, and a glyph
// asked for again later is rasterised again, identically.
// Main loop only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/text/font_library.hpp"
#include "engine/text/text_types.hpp"

namespace engine::text {

struct AtlasOptions {
  int PageWidth = 1024;
  int InitialPageHeight = 256;
  int MaxPageHeight = 1024;
  int Padding = 1;  // empty pixels right of and below each glyph, so filtering never samples a neighbour
};

struct AtlasRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

struct AtlasPage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Alpha;  // Width * Height coverage values, rows top to bottom
  uint64_t Version = 0;
  AtlasRect Dirty;                    // written since the last MarkUploaded; the whole page after it grew
  std::vector<AtlasRect> DirtyRects;  // the same area as separate rectangles, none overlapping
};

// Where a glyph's bitmap is. Its top-left pixel goes at (pen x + BearingX, baseline y - BearingY). An empty Rect
// (a space, or a glyph that could not be rasterised) draws nothing.
struct AtlasGlyph {
  uint32_t Page = 0;
  AtlasRect Rect;
  int BearingX = 0, BearingY = 0;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(FontLibrary& fonts, AtlasOptions options = {});
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph's entry, rasterised on first use; nullptr for an unknown face or an unusable size. The pointer
  // stays valid until ReleaseUnused, which may also move a kept glyph to another page or place.
  const AtlasGlyph* Get(FaceId face, uint32_t glyph, float pixelSize);

  // Forgets the glyphs not asked for in the last idleSeconds (of engine::Time's unscaled time) and packs the rest
  // into new pages, when the forgotten ones fill at least a starting page; returns how many were forgotten (0 when
  // nothing changed). Between frames only.
  size_t ReleaseUnused(double idleSeconds);

  size_t PageCount() const;
  const AtlasPage& Page(size_t index) const;
  void MarkUploaded(size_t index);

  // Glyphs rasterised so far (each key once, again after it was forgotten).
  uint64_t RasterisedCount() const;
  // Glyphs the atlas holds now.
  size_t GlyphCount() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace engine::text
