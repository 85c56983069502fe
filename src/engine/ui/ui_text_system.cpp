#include "engine/ui/ui_text_system.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/unused_releasers.hpp"

namespace engine {

text::TextSystem& SharedTextSystem() {
  // Lives to the end of the process (glyph pages outlive scenes) and is torn down at exit, fonts and all. Layouts
  // only the cache still holds go when an excursion ends (the texts of a match: a long hint among them), and so do
  // the glyphs not drawn for a while.
  static text::TextSystem system;
  static const bool registered =
      (AddUnusedReleaser([] {
         // Glyphs of texts not drawn for these seconds (a finished match's) go too.
         constexpr double kGlyphIdleSeconds = 10;
         return system.Cache().ReleaseUnused() + system.Atlas().ReleaseUnused(kGlyphIdleSeconds);
       }),
       true);
  (void)registered;
  return system;
}

text::FaceId FontFace(std::string_view family, bool bold) {
  static std::map<std::pair<std::string, bool>, text::FaceId> faces;
  auto key = std::make_pair(std::string(family), bold);
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  text::FaceId face =
      SharedTextSystem().Fonts().Find(family, bold ? text::FontWeight::Bold : text::FontWeight::Regular);
  faces.emplace(std::move(key), face);
  return face;
}

}  // namespace engine
