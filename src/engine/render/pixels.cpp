#include "engine/render/pixels.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cassert>
#include <cstring>
#include <memory>

#include "engine/log/log.hpp"

namespace engine {
namespace {
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
}  // namespace

Rgba Pixels::At(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width && y < height && "pixel outside the image");
  const auto* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool SavePng(const Pixels& pixels, const std::filesystem::path& path) {
  if (pixels.Empty() || pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
    log::Error("PNG '{}' not written: the image is empty or malformed", path.string());
    return false;
  }
  // SDL only reads from the buffer here; the cast is for its C signature.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                                        pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    log::Error("PNG '{}' not written: {}", path.string(), SDL_GetError());
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
    log::Error("PNG '{}' not written: {}", path.string(), IMG_GetError());
    return false;
  }
  return true;
}

std::optional<Pixels> LoadPng(const std::filesystem::path& path) {
  SurfacePtr loaded(IMG_Load(path.string().c_str()));
  if (!loaded) {
    log::Error("Image '{}' not read: {}", path.string(), IMG_GetError());
    return std::nullopt;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    log::Error("Image '{}' not converted: {}", path.string(), SDL_GetError());
    return std::nullopt;
  }
  Pixels out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4], src + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(out.width) * 4);
  return out;
}

}  // namespace engine
