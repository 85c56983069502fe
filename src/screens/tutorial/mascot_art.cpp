/*
 * Loads SVG files from the assets folder as sprites and picks the mascot's picture by mood.
 * MascotSprite turns the mood into a path and hands it to SvgFileSprite, which reads the file at
 * each call and converts its text.
 */
#include "screens/tutorial/mascot_art.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"
#include "screens/tutorial/walkthrough_data.hpp"
#include "ui/art/art.hpp"

namespace Tarkamon::tutorial {

engine::SpritePtr SvgFileSprite(const std::filesystem::path& relative) {
  const auto file = engine::paths::AssetsDirectory() / relative;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::Warning("[Tutorial] The picture '{}' is missing", relative.string());
    return engine::MissingSprite(relative.filename().string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return art::FromSvg(text.str(), relative.filename().string());
}

engine::SpritePtr MascotSprite(std::string_view mood) {
  // An unknown mood is replaced here, so only known moods reach the file name.
  const std::string_view known = IsKnownMood(mood) ? mood : std::string_view{kDefaultMood};
  return SvgFileSprite(std::filesystem::path("tutorial") / ("mirzolan_" + std::string(known) + ".svg"));
}

}  // namespace Tarkamon::tutorial
