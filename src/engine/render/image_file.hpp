// Reading image files into pixels: PNG (and the other formats SDL_image reads) as they are, SVG rasterised with
// librsvg. An SVG is drawn at its own size times `svgScale`, or fitted into svgWidth × svgHeight when given (one
// side given: the other follows the drawing's proportions). Failures log an error and give nothing.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/render/pixels.hpp"

namespace engine {

struct ImageLoadOptions {
  float svgScale = 1;
  int svgWidth = 0;
  int svgHeight = 0;
};

std::optional<Pixels> LoadImageFile(const std::filesystem::path& path, const ImageLoadOptions& options = {});
std::optional<Pixels> RasteriseSvg(const std::filesystem::path& path, const ImageLoadOptions& options = {});
// SVG text in memory (for generated art).
std::optional<Pixels> RasteriseSvgData(std::string_view svg, const ImageLoadOptions& options = {},
                                       std::string_view nameForLog = "svg");

}  // namespace engine
