#include "engine/text/text_system.hpp"

namespace engine::text {

TextSystem::TextSystem(TextSystemOptions options)
    : shaper(fonts), cache(options.LayoutCacheCapacity, options.LayoutCacheBytes), atlas(fonts, options.Atlas) {}

std::shared_ptr<const TextLayout> TextSystem::Layout(std::string_view text, const TextStyle& style) {
  if (auto cached = cache.Find(text, style)) return cached;
  auto layout = std::make_shared<const TextLayout>(shaper.Layout(text, style));
  cache.Insert(text, style, layout);
  return layout;
}

}  // namespace engine::text
