// Textures and sprites loaded from files, once per (path, size). A relative path is looked up under the game's
// assets directory. A file that cannot be read logs one error, the first time it is asked for, and is remembered
// as missing: later requests give nullptr (or a missing sprite, which draws nothing) without trying again.
// Main loop only.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/render/image_file.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class TextureCache {
 public:
  static TextureCache& Shared();

  TexturePtr Load(const std::filesystem::path& path, const ImageLoadOptions& options = {});
  // The whole image as a sprite; MissingSprite(path) when the image is missing.
  SpritePtr LoadSprite(const std::filesystem::path& path, const ImageLoadOptions& options = {},
                       Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
  void Clear();
  size_t Size() const;
  std::filesystem::path Resolve(const std::filesystem::path& path) const;

 private:
  std::unordered_map<std::string, TexturePtr> entries;  // null texture: remembered as missing
};

}  // namespace engine
