#include "engine/render/texture_cache.hpp"

#include <fmt/format.h>

#include "engine/core/unused_releasers.hpp"
#include "engine/render/raster_ahead.hpp"
#include "engine/store/paths.hpp"

namespace engine {

TextureCache& TextureCache::Shared() {
  static TextureCache cache;
  static const bool kRegistered = (AddUnusedReleaser([] { return cache.ReleaseUnused(); }), true);
  (void)kRegistered;
  return cache;
}

std::filesystem::path TextureCache::Resolve(const std::filesystem::path& path) const {
  return path.is_absolute() ? path : paths::AssetsDirectory() / path;
}

TexturePtr TextureCache::Load(const std::filesystem::path& path, const ImageLoadOptions& options) {
  const std::filesystem::path file = Resolve(path);
  const std::string key =
      fmt::format("{}|{}|{}|{}", file.string(), options.svgScale, options.svgWidth, options.svgHeight);
  const std::string aheadKey = "file|" + key;
  // Only the shared cache is noted: the record outlives any other.
  if (this == &Shared() && raster_ahead::Recording())
    raster_ahead::Note(
        aheadKey, [file, options] { return LoadImageFile(file, options); },
        [this, key] { return entries.Find(key) != nullptr; });
  if (raster_ahead::Collecting()) return nullptr;
  if (const TexturePtr* kept = entries.Find(key)) return *kept;
  std::optional<Pixels> pixels;
  if (auto ahead = raster_ahead::Take(aheadKey))
    pixels = std::move(*ahead);
  else
    pixels = LoadImageFile(file, options);
  TexturePtr texture;
  if (pixels) texture = MakeTexture(std::move(*pixels), path.string());
  return entries.Put(key, std::move(texture));
}

SpritePtr TextureCache::LoadSprite(const std::filesystem::path& path, const ImageLoadOptions& options, Vec2 pivot,
                                   float pixelsPerUnit) {
  TexturePtr texture = Load(path, options);
  if (!texture) return MissingSprite(path.string());
  return MakeSprite(std::move(texture), {}, pivot, pixelsPerUnit, path.string());
}

size_t TextureCache::ReleaseUnused() { return entries.ReleaseUnused(); }
void TextureCache::Clear() { entries.Clear(); }
size_t TextureCache::Size() const { return entries.Size(); }

}  // namespace engine
