// What a text layout is asked for and what it answers. Plain values, no library types: the renderer and the
// interface Text component build on these. Coordinates are pixels in the layout box, x to the right, y down,
// origin at the box's top-left corner.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace engine::text {

// A face loaded by FontLibrary; 0 is "no face".
using FaceId = uint32_t;
inline constexpr FaceId kNoFace = 0;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
// Auto: each paragraph takes the direction of its first strong character (Persian letters: right-to-left); a
// paragraph without one (digits, punctuation) takes that of the nearest paragraph before or after that has one.
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct Colour {
  uint8_t R = 255, G = 255, B = 255, A = 255;
  bool operator==(const Colour&) const = default;
};

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

struct TextStyle {
  FaceId Font = kNoFace;  // the primary face; glyphs it lacks come from a fallback face chosen per run
  float Size = 32;        // em size in pixels; clamped to kMaxPixelSize
  // The box. kUnbounded: no limit (no wrapping; alignment relative to the widest line / the text's own height).
  // Zero, negative or NaN: nothing is laid out.
  float Width = kUnbounded;
  float Height = kUnbounded;
  bool Wrap = true;  // break lines at spaces to fit Width
  HorizontalAlign Align = HorizontalAlign::Left;
  VerticalAlign VAlign = VerticalAlign::Top;
  float LineSpacing = 1;  // multiple of the primary face's line height; non-positive or NaN counts as 1
  TextDirection Direction = TextDirection::Auto;
  std::string Language = "fa";  // BCP 47, picks language-specific glyph forms while shaping

  bool operator==(const TextStyle&) const = default;
};

inline constexpr float kMaxPixelSize = 512;

// One glyph at its pen position on the baseline. The glyph's bitmap is placed relative to this point by the
// bearings of its atlas entry.
struct PositionedGlyph {
  uint32_t Glyph = 0;  // glyph index in Face; 0 is the face's .notdef box
  FaceId Face = kNoFace;
  float X = 0;
  float Y = 0;
  uint32_t SourceOffset = 0;  // byte offset in the source text of the character this glyph starts
};

struct LineBox {
  float X = 0, Y = 0;  // top-left of the line's advance box
  float Width = 0, Height = 0;
  float Baseline = 0;  // y of the baseline
  uint32_t FirstGlyph = 0, GlyphCount = 0;
  uint32_t SourceBegin = 0, SourceEnd = 0;  // the line's bytes in the source (break spaces excluded)
  bool RightToLeft = false;                 // the direction of the line's paragraph
};

struct TextLayout {
  std::vector<PositionedGlyph> Glyphs;  // line by line; within a line in visual order, left to right
  std::vector<LineBox> Lines;
  float PixelSize = 0;  // the size the glyphs were shaped at, the atlas key for drawing them
  // The box alignment was done in (the content's size on an unbounded side).
  float BoxWidth = 0, BoxHeight = 0;
  // The content: bounds of all line boxes, in box coordinates.
  float X = 0, Y = 0, Width = 0, Height = 0;

  bool Empty() const { return Glyphs.empty(); }
  std::span<const PositionedGlyph> LineGlyphs(size_t line) const {
    const LineBox& l = Lines.at(line);
    return std::span<const PositionedGlyph>(Glyphs).subspan(l.FirstGlyph, l.GlyphCount);
  }
};

}  // namespace engine::text
