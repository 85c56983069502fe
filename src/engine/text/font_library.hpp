// Faces for layout and rasterisation: found by family name with fontconfig or opened from a file, loaded once with
// FreeType and kept for the life of the library. For a code point the primary face lacks (Noto Sans Arabic has no
// Latin letters), FaceFor picks the first face in fontconfig's fallback order for that primary that has it.
// A family or file that cannot be found logs one error and yields kNoFace; layout with kNoFace lays out nothing.
// Main loop only: FreeType faces carry a current size and are not shared across threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/text/text_types.hpp"

struct FT_FaceRec_;  // FreeType's face record; FT_Face is a pointer to it
struct hb_font_t;    // HarfBuzz's font

namespace engine::text {

enum class FontWeight { Regular, Bold };

inline constexpr std::string_view kDefaultFamily = "Noto Sans Arabic";

// Vertical metrics of a face at a pixel size (design metrics scaled, not hinted). Descender is negative.
struct FaceMetrics {
  float Ascender = 0;
  float Descender = 0;
  float LineHeight = 0;  // baseline-to-baseline distance: ascender - descender + line gap
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The installed face whose family is exactly this name (case-insensitive), in the nearest weight. A family that
  // is not installed is not substituted: it logs one error and returns kNoFace.
  FaceId Find(std::string_view family, FontWeight weight = FontWeight::Regular);
  // A scalable face from a font file (index: the face within a collection). Failure logs once, returns kNoFace.
  FaceId Open(const std::string& path, int index = 0);

  // The face to draw cp with when `primary` is the font asked for: primary itself when it has a glyph, else the
  // first fallback face that has one, else primary (its .notdef box).
  FaceId FaceFor(FaceId primary, char32_t cp);
  bool HasGlyph(FaceId face, char32_t cp) const;
  bool Valid(FaceId face) const { return Native(face) != nullptr; }

  std::string FamilyName(FaceId face) const;
  std::string FilePath(FaceId face) const;
  FaceMetrics Metrics(FaceId face, float pixelSize) const;

  // For the shaper and the atlas (same library): the FreeType face, with SetPixelSize making `pixelSize` current.
  FT_FaceRec_* Native(FaceId face) const;
  bool SetPixelSize(FaceId face, float pixelSize);
  // The face's HarfBuzz font, created once and kept: building one parses and checks the font's layout tables,
  // which costs far more than shaping a label. Its scale is the caller's to set before each use.
  hb_font_t* ShapingFont(FaceId face);

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace engine::text
