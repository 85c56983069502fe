#include "engine/render/texture.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/log/log.hpp"

namespace engine {
namespace {
std::atomic<std::uint64_t> nextTextureId{1};
// Textures alive and their pixels' bytes (textures may be made off the main loop, by the content loader).
std::atomic<std::int64_t> liveTextures{0}, liveTextureBytes{0};
}  // namespace

TextureMemory LiveTextureMemory() { return {liveTextures.load(), liveTextureBytes.load()}; }

Texture::Texture(Pixels p, std::string n) : pixels(std::move(p)), name(std::move(n)), id(nextTextureId++) {
  if (pixels.rgba.size() != static_cast<size_t>(std::max(pixels.width, 0)) * std::max(pixels.height, 0) * 4) {
    log::Error("Texture '{}' has {} bytes for {}x{} pixels; it is left empty", name, pixels.rgba.size(), pixels.width,
               pixels.height);
    pixels = Pixels{};
  }
  ++liveTextures;
  liveTextureBytes += static_cast<std::int64_t>(pixels.rgba.size());
}

Texture::~Texture() {
  --liveTextures;
  liveTextureBytes -= static_cast<std::int64_t>(pixels.rgba.size());
}

void Texture::SetPixels(Pixels value) {
  if (value.rgba.size() != static_cast<size_t>(std::max(value.width, 0)) * std::max(value.height, 0) * 4) {
    log::Error("Texture '{}': {} bytes for {}x{} pixels; the change is ignored", name, value.rgba.size(), value.width,
               value.height);
    return;
  }
  loan = nullptr;
  liveTextureBytes += static_cast<std::int64_t>(value.rgba.size()) - static_cast<std::int64_t>(pixels.rgba.size());
  pixels = std::move(value);
  ++version;
}

void Texture::LendPixels(std::function<Pixels()> giveBack) const {
  if (loan || !giveBack || pixels.rgba.empty()) return;
  loan = std::move(giveBack);
  liveTextureBytes -= static_cast<std::int64_t>(pixels.rgba.size());
  std::vector<std::uint8_t>().swap(pixels.rgba);
}

void Texture::EndLoan() const {
  if (!loan) return;
  const std::function<Pixels()> giveBack = std::move(loan);
  loan = nullptr;
  Pixels back = giveBack();
  if (back.width != pixels.width || back.height != pixels.height ||
      back.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
    // Never expected: the keeper lost them. Transparent keeps every reader in bounds.
    log::Error("Texture '{}': its lent pixels did not come back; it is left transparent", name);
    back.width = pixels.width;
    back.height = pixels.height;
    back.rgba.assign(static_cast<size_t>(pixels.width) * pixels.height * 4, 0);
  }
  liveTextureBytes += static_cast<std::int64_t>(back.rgba.size());
  pixels = std::move(back);
}

Rgba Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return {};
  return GetPixels().At(x, y);
}

TexturePtr MakeTexture(Pixels pixels, std::string name) {
  return std::make_shared<Texture>(std::move(pixels), std::move(name));
}

TexturePtr SolidTexture(int width, int height, Rgba colour, std::string name) {
  Pixels p;
  p.width = std::max(width, 0);
  p.height = std::max(height, 0);
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = colour.r;
    p.rgba[i + 1] = colour.g;
    p.rgba[i + 2] = colour.b;
    p.rgba[i + 3] = colour.a;
  }
  return MakeTexture(std::move(p), std::move(name));
}

UvRect Sprite::Uv() const {
  if (Missing()) return {};
  const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  // Texture rows run top to bottom; v runs bottom to top.
  return {rect.x / w, 1 - (rect.y + rect.height) / h, (rect.x + rect.width) / w, 1 - rect.y / h};
}

float Sprite::AlphaAt(Vec2 fraction) const {
  if (Missing() || !std::isfinite(fraction.x) || !std::isfinite(fraction.y)) return 0;
  if (fraction.x < 0 || fraction.x > 1 || fraction.y < 0 || fraction.y > 1) return 0;
  int px = rect.x + std::min(static_cast<int>(fraction.x * rect.width), rect.width - 1);
  int py = rect.y + std::min(static_cast<int>((1 - fraction.y) * rect.height), rect.height - 1);
  return texture->PixelAt(px, py).a / 255.f;
}

SpritePtr MakeSprite(TexturePtr texture, PixelRect rect, Vec2 pivot, float pixelsPerUnit, std::string name) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    PixelRect whole{0, 0, texture->Width(), texture->Height()};
    if (rect.Empty()) {
      rect = whole;
    } else {
      // Keep the rectangle inside the texture.
      int x0 = std::clamp(rect.x, 0, whole.width), y0 = std::clamp(rect.y, 0, whole.height);
      int x1 = std::clamp(rect.x + rect.width, 0, whole.width), y1 = std::clamp(rect.y + rect.height, 0, whole.height);
      rect = {x0, y0, x1 - x0, y1 - y0};
    }
    if (name.empty()) name = texture->Name();
  }
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100;
  s->name = std::move(name);
  return s;
}

SpritePtr MissingSprite(std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  return s;
}

}  // namespace engine
