// Mirzolan's pictures by mood, from assets/tutorial/mirzolan_<mood>.svg (drawn by tools/gen/gen_mirzolan.py).
// A mood without a picture file gives a missing sprite (it draws nothing; the image logs one warning).
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/render/texture.hpp"

namespace Tarkamon::tutorial {

// Unknown moods get the default mood's picture.
engine::SpritePtr MascotSprite(std::string_view mood);
// An SVG file under the assets folder as a sprite.
engine::SpritePtr SvgFileSprite(const std::filesystem::path& relative);

}  // namespace Tarkamon::tutorial
