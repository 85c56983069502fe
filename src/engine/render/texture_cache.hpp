// Textures and sprites loaded from files, once per (path, size). A relative path is looked up under the game's
// assets directory. A file that cannot be read logs one error, the first time it is asked for, and is remembered
// as missing: later requests give nullptr (or a missing sprite, which draws nothing) without trying again.
// Textures nothing else holds any more are dropped when the caches release (see KeptPictures), but for the most
// recently used few. Main loop only.
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/image_file.hpp"
#include "engine/render/kept_pictures.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class TextureCache {
 public:
  static TextureCache& Shared();

  TexturePtr Load(const std::filesystem::path& path, const ImageLoadOptions& options = {});
  // The whole image as a sprite; MissingSprite(path) when the image is missing.
  SpritePtr LoadSprite(const std::filesystem::path& path, const ImageLoadOptions& options = {},
                       Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
  // Drops the textures nothing else holds, beyond the most recently used up to the cap; returns how many.
  size_t ReleaseUnused();
  void Clear();
  size_t Size() const;
  std::filesystem::path Resolve(const std::filesystem::path& path) const;

 private:
  static constexpr std::int64_t kUnusedByteCap = 1 << 20;
  KeptPictures<TexturePtr> entries{kUnusedByteCap};  // null texture: remembered as missing
};

}  // namespace engine
