// Shared pieces of the text tests: one text system for the process (fontconfig's start-up is not free) and
// lookups of glyphs by the source character they draw.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/text/text_system.hpp"

namespace text_test {

inline engine::text::TextSystem& System() {
  static engine::text::TextSystem system;
  return system;
}

inline engine::text::FontLibrary& Fonts() { return System().Fonts(); }

inline engine::text::FaceId Persian() { return Fonts().Find(engine::text::kDefaultFamily); }

inline engine::text::TextStyle Style(float size = 40) {
  engine::text::TextStyle style;
  style.Font = Persian();
  style.Size = size;
  return style;
}

// Glyphs that start at the given source byte offset (a character may shape to more than one glyph).
inline std::vector<engine::text::PositionedGlyph> GlyphsAt(const engine::text::TextLayout& layout, size_t offset) {
  std::vector<engine::text::PositionedGlyph> out;
  for (const auto& g : layout.Glyphs) {
    if (g.SourceOffset == offset) out.push_back(g);
  }
  return out;
}

// The x of the glyph drawing the character at `part`'s first occurrence in text; fails the test if none.
inline float XOf(const engine::text::TextLayout& layout, std::string_view text, std::string_view part) {
  const size_t offset = text.find(part);
  EXPECT_NE(offset, std::string_view::npos) << part;
  const auto glyphs = GlyphsAt(layout, offset);
  EXPECT_EQ(glyphs.size(), 1u) << "glyphs for " << part;
  return glyphs.empty() ? -1.0f : glyphs.front().X;
}

}  // namespace text_test
