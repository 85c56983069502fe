// Images for drawing. A Texture is RGBA pixels in memory (straight alpha, rows top to bottom) with a Version that
// changes with every SetPixels; each RenderContext that draws it keeps its own GPU copy and uploads it again only
// when the version moved, so textures can be made before any window exists (tests, the content loader).
// A Sprite is a rectangle of a texture with a pivot and a pixels-per-unit scale. A sprite without a texture is a
// missing one (its image could not be loaded): it draws nothing.
// Textures are main-loop objects; their GPU copies are released by the context once the texture is gone.
// A renderer whose copy holds a texture's very pixels (the software one) may take them on loan: the texture keeps
// its size and version but not the bytes, and takes them back from that copy the moment anything reads them, or
// before the copy is destroyed. So a picture on screen is in memory once, not twice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/pixels.hpp"

namespace engine {

class Texture {
 public:
  explicit Texture(Pixels pixels, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return pixels.width; }
  int Height() const { return pixels.height; }
  // The pixels, taken back first when they are on loan.
  const Pixels& GetPixels() const {
    if (loan) EndLoan();
    return pixels;
  }
  // Ends any loan.
  void SetPixels(Pixels value);

  // Hands the pixels' bytes over to a keeper holding the same values; `giveBack` returns them (same size) when
  // they are wanted again. Ignored while they are already on loan.
  void LendPixels(std::function<Pixels()> giveBack) const;
  bool PixelsLent() const { return static_cast<bool>(loan); }
  // Takes the pixels back now (nothing when they are not on loan).
  void EndLoan() const;
  // Transparent outside the image.
  Rgba PixelAt(int x, int y) const;

  std::uint64_t Id() const { return id; }
  std::uint64_t Version() const { return version; }
  const std::string& Name() const { return name; }
  // Expires with the texture: a context holding a GPU copy watches it to release that copy.
  std::weak_ptr<const bool> LifeToken() const { return life; }

 private:
  mutable Pixels pixels;
  mutable std::function<Pixels()> loan;
  std::shared_ptr<const bool> life = std::make_shared<const bool>(true);
  std::string name;
  std::uint64_t id;
  std::uint64_t version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

// The textures alive in the process and the bytes of their pixels (not counting copies a renderer keeps).
struct TextureMemory {
  std::int64_t count = 0, bytes = 0;
};
TextureMemory LiveTextureMemory();

TexturePtr MakeTexture(Pixels pixels, std::string name = {});
// A size × size texture of one colour: stands in for a sprite where only a tinted shape is needed.
TexturePtr SolidTexture(int width, int height, Rgba colour, std::string name = {});

// A rectangle of texture pixels, origin at the texture's top-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const PixelRect&) const = default;
};

// Texture coordinates of a sprite, u to the right and v upward (v = 0 at the bottom edge of the texture), the
// convention of meshes built in interface space, where y grows upward too.
struct UvRect {
  float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
};

// Pixels of a sprite's edges that keep their size when a sliced image stretches it.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

struct Sprite {
  TexturePtr texture;  // null: missing
  PixelRect rect;      // the part of the texture the sprite shows
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  SpriteBorder border;
  std::string name;

  bool Missing() const { return !texture || rect.Empty(); }
  Vec2 PixelSize() const { return {static_cast<float>(rect.width), static_cast<float>(rect.height)}; }
  UvRect Uv() const;
  // Alpha (0…1) at a fraction (0…1, y upward) of the sprite's rectangle; 0 when missing.
  float AlphaAt(Vec2 fraction) const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

// The whole texture (rect empty: all of it), or the given part.
SpritePtr MakeSprite(TexturePtr texture, PixelRect rect = {}, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                     std::string name = {});
// A sprite that draws nothing; for a reference whose image failed to load.
SpritePtr MissingSprite(std::string name);

}  // namespace engine
