// Interface art drawn from SVG text at run time (librsvg), for the kit's own looks (the error card, the gallery):
// rounded panels that slice (their corners keep their size when stretched), circles, and any SVG document. Each
// distinct request is rasterised once and shared while something shows it; when the caches release (on arriving at the
// menu) the rasters nothing holds are dropped, but for the most recently used few. Main loop only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace Tarkamon::art {

// A rounded rectangle of `size` pixels with corner radius `radius`, filled and optionally outlined; its border is
// set for sliced images.
engine::SpritePtr RoundedRect(int width, int height, int radius, engine::Color fill,
                              engine::Color stroke = {0, 0, 0, 0}, float strokeWidth = 0);
engine::SpritePtr Circle(int diameter, engine::Color fill, engine::Color stroke = {0, 0, 0, 0}, float strokeWidth = 0);
// Any SVG document; a missing sprite (logged once) when it cannot be drawn.
engine::SpritePtr FromSvg(std::string_view svg, const std::string& name, float scale = 1);
// "#rrggbb" with opacity, for writing SVG.
std::string Hex(engine::Color c);

}  // namespace Tarkamon::art
