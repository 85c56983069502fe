#include "engine/render/texture_cache.hpp"

#include <fmt/format.h>

#include "engine/store/paths.hpp"

namespace engine {

TextureCache& TextureCache::Shared() {
  static TextureCache cache;
  return cache;
}

std::filesystem::path TextureCache::Resolve(const std::filesystem::path& path) const {
  return path.is_absolute() ? path : paths::AssetsDirectory() / path;
}

TexturePtr TextureCache::Load(const std::filesystem::path& path, const ImageLoadOptions& options) {
  const std::filesystem::path file = Resolve(path);
  const std::string key =
      fmt::format("{}|{}|{}|{}", file.string(), options.svgScale, options.svgWidth, options.svgHeight);
  if (auto it = entries.find(key); it != entries.end()) return it->second;
  TexturePtr texture;
  if (auto pixels = LoadImageFile(file, options)) texture = MakeTexture(std::move(*pixels), path.string());
  entries.emplace(key, texture);
  return texture;
}

SpritePtr TextureCache::LoadSprite(const std::filesystem::path& path, const ImageLoadOptions& options, Vec2 pivot,
                                   float pixelsPerUnit) {
  TexturePtr texture = Load(path, options);
  if (!texture) return MissingSprite(path.string());
  return MakeSprite(std::move(texture), {}, pivot, pixelsPerUnit, path.string());
}

void TextureCache::Clear() { entries.clear(); }
size_t TextureCache::Size() const { return entries.size(); }

}  // namespace engine
