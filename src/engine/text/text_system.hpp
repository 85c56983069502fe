// The text platform in one object, for the renderer and the interface Text component: fonts, the layout engine
// behind a layout cache, and the glyph atlas the renderer uploads. Layout(text, style) shapes only on a cache
// miss; the returned layout is immutable and shared, so a component may hold it for as long as its text and
// style stay the same. Main loop only.
#pragma once

#include <memory>
#include <string_view>

#include "engine/text/font_library.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/text/layout_cache.hpp"
#include "engine/text/text_shaper.hpp"
#include "engine/text/text_types.hpp"

namespace engine::text {

struct TextSystemOptions {
  size_t LayoutCacheCapacity = 512;
  size_t LayoutCacheBytes = LayoutCache::kDefaultByteCapacity;
  AtlasOptions Atlas;
};

class TextSystem {
 public:
  explicit TextSystem(TextSystemOptions options = {});

  FontLibrary& Fonts() { return fonts; }
  GlyphAtlas& Atlas() { return atlas; }
  LayoutCache& Cache() { return cache; }

  // Never null; empty for text that lays out nothing.
  std::shared_ptr<const TextLayout> Layout(std::string_view text, const TextStyle& style);
  // Shaping runs done so far (see TextShaper::ShapeCount); unchanged by a cache hit.
  uint64_t ShapeCount() const { return shaper.ShapeCount(); }

 private:
  FontLibrary fonts;
  TextShaper shaper;
  LayoutCache cache;
  GlyphAtlas atlas;
};

}  // namespace engine::text
