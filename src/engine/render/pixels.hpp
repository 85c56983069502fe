// An image in memory: 8-bit R, G, B, A per pixel, rows top to bottom. Screenshots and tests use it; PNG files are
// read and written through SDL_image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba&) const = default;
};

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  Rgba At(int x, int y) const;  // asserts that (x, y) is inside
  bool Empty() const { return width <= 0 || height <= 0; }
};

// False (with an error logged) when the file cannot be written.
bool SavePng(const Pixels& pixels, const std::filesystem::path& path);
// Empty (with an error logged) when the file is missing or not an image SDL_image can read.
std::optional<Pixels> LoadPng(const std::filesystem::path& path);

}  // namespace engine
