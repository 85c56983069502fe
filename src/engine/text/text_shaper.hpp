// Paragraph layout: FriBidi resolves the bidi levels of each paragraph (paired brackets included), the paragraph
// is cut into runs of one level, script and face (FontLibrary::FaceFor supplies the fallback face for characters
// the primary lacks), HarfBuzz shapes each run once with the face's persistent font, lines are broken at spaces
// and each line's runs are put in visual order (rule L2), then aligned in the box.
// Bad input (no face, a size or box side that is zero, negative or NaN, empty text) lays out nothing; malformed
// UTF-8 shows U+FFFD. Main loop only.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/text/font_library.hpp"
#include "engine/text/text_types.hpp"

struct hb_buffer_t;

namespace engine::text {

class TextShaper {
 public:
  explicit TextShaper(FontLibrary& fonts);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  TextLayout Layout(std::string_view text, const TextStyle& style);

  // How many runs HarfBuzz has shaped so far. A label that wraps is not shaped again per line.
  uint64_t ShapeCount() const { return shapeCount; }

 private:
  FontLibrary& fonts;
  hb_buffer_t* buffer;  // reused by every run
  uint64_t shapeCount = 0;
};

}  // namespace engine::text
