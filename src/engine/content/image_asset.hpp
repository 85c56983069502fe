// A loaded picture. The loader thread decodes it into RGBA pixels (SVG rasterised with librsvg at the document's
// own size); the texture is made on the main thread only, when the load that uses the picture completes. From then
// on Sprite() is an ordinary engine sprite of the whole picture, shared by every asset that refers to it.
#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.hpp"
#include "engine/content/importers.hpp"
#include "engine/render/pixels.hpp"
#include "engine/render/texture.hpp"

namespace engine::content {

class ImageAsset final : public Asset, public std::enable_shared_from_this<ImageAsset> {
 public:
  ImageAsset(std::string name, Pixels pixels);

  // The sprite; it draws nothing (Missing()) until Finalise ran, which the loader does before the load completes.
  // Whoever holds the sprite keeps this asset alive too, so later loads share it instead of decoding it again.
  SpritePtr Sprite() const;
  int Width() const { return width; }
  int Height() const { return height; }

  // Main thread: makes the texture from the decoded pixels. Later calls do nothing.
  void Finalise();
  bool Finalised() const { return finalised; }

 private:
  std::shared_ptr<engine::Sprite> sprite;
  Pixels pending;
  int width, height;
  bool finalised = false;
};

// The ".svg" importer.
std::shared_ptr<Asset> ImportSvgImage(ImportContext& context);

}  // namespace engine::content
