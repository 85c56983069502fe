#include "ui/art/art.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/unused_releasers.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/kept_pictures.hpp"
#include "engine/render/raster_ahead.hpp"

namespace Tarkamon::art {
namespace {

// Rasters nothing else holds are dropped when the caches release, but for the most recently used few.
constexpr std::int64_t kUnusedByteCap = 2 << 20;

engine::KeptPictures<engine::SpritePtr>& Cache() {
  static engine::KeptPictures<engine::SpritePtr> cache{kUnusedByteCap};
  static const bool registered = (engine::AddUnusedReleaser([] { return cache.ReleaseUnused(); }), true);
  (void)registered;
  return cache;
}

int Channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

std::string Paint(const char* attribute, engine::Color c) {
  return fmt::format(R"({}="{}" {}-opacity="{}")", attribute, Hex(c), attribute, std::clamp(c.a, 0.f, 1.f));
}

}  // namespace

std::string Hex(engine::Color c) {
  return fmt::format("#{:02x}{:02x}{:02x}", Channel(c.r), Channel(c.g), Channel(c.b));
}

engine::SpritePtr FromSvg(std::string_view svg, const std::string& name, float scale) {
  const std::string key = name + "|" + std::to_string(scale) + "|" + std::string(svg);
  engine::ImageLoadOptions options;
  options.svgScale = scale;
  const std::string aheadKey = "art|" + key;
  if (engine::raster_ahead::Recording())
    engine::raster_ahead::Note(
        aheadKey, [text = std::string(svg), options, name] { return engine::RasteriseSvgData(text, options, name); },
        [key] { return Cache().Find(key) != nullptr; });
  if (engine::raster_ahead::Collecting()) return engine::MissingSprite(name);
  if (const engine::SpritePtr* kept = Cache().Find(key)) return *kept;
  std::optional<engine::Pixels> pixels;
  if (auto ahead = engine::raster_ahead::Take(aheadKey))
    pixels = std::move(*ahead);
  else
    pixels = engine::RasteriseSvgData(svg, options, name);
  engine::SpritePtr sprite;
  if (pixels)
    sprite = engine::MakeSprite(engine::MakeTexture(std::move(*pixels), name));
  else
    sprite = engine::MissingSprite(name);
  return Cache().Put(key, std::move(sprite));
}

engine::SpritePtr RoundedRect(int width, int height, int radius, engine::Color fill, engine::Color stroke,
                              float strokeWidth) {
  const float inset = strokeWidth / 2;
  const std::string svg = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">)"
      R"(<rect x="{i}" y="{i}" width="{rw}" height="{rh}" rx="{r}" {fill} {stroke} stroke-width="{sw}"/></svg>)",
      fmt::arg("w", width), fmt::arg("h", height), fmt::arg("i", inset), fmt::arg("rw", width - strokeWidth),
      fmt::arg("rh", height - strokeWidth), fmt::arg("r", radius), fmt::arg("fill", Paint("fill", fill)),
      fmt::arg("stroke", strokeWidth > 0 ? Paint("stroke", stroke) : std::string()), fmt::arg("sw", strokeWidth));
  engine::SpritePtr base = FromSvg(svg, fmt::format("rounded {}x{} r{}", width, height, radius));
  if (base->Missing()) return base;
  auto sliced = std::make_shared<engine::Sprite>(*base);
  const float b = static_cast<float>(radius) + strokeWidth;
  sliced->border = {b, b, b, b};
  return sliced;
}

engine::SpritePtr Circle(int diameter, engine::Color fill, engine::Color stroke, float strokeWidth) {
  const float r = diameter / 2.f;
  const std::string svg =
      fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{d}" height="{d}">)"
                  R"(<circle cx="{r}" cy="{r}" r="{cr}" {fill} {stroke} stroke-width="{sw}"/></svg>)",
                  fmt::arg("d", diameter), fmt::arg("r", r), fmt::arg("cr", r - strokeWidth / 2),
                  fmt::arg("fill", Paint("fill", fill)),
                  fmt::arg("stroke", strokeWidth > 0 ? Paint("stroke", stroke) : ""), fmt::arg("sw", strokeWidth));
  return FromSvg(svg, fmt::format("circle {}", diameter));
}

}  // namespace Tarkamon::art
