#include "engine/content/image_asset.hpp"

#include "engine/content/content_key.hpp"
#include "engine/render/image_file.hpp"

namespace engine::content {

ImageAsset::ImageAsset(std::string name, Pixels pixels)
    : sprite(std::make_shared<engine::Sprite>()),
      pending(std::move(pixels)),
      width(pending.width),
      height(pending.height) {
  sprite->name = name;
  SetName(std::move(name));
}

SpritePtr ImageAsset::Sprite() const {
  std::shared_ptr<const ImageAsset> self = weak_from_this().lock();
  if (!self) return sprite;
  return SpritePtr(self, sprite.get());
}

void ImageAsset::Finalise() {
  if (finalised) return;
  finalised = true;
  sprite->texture = MakeTexture(std::move(pending), sprite->name);
  sprite->rect = {0, 0, width, height};
  pending = Pixels{};
}

std::shared_ptr<Asset> ImportSvgImage(ImportContext& context) {
  std::optional<Pixels> pixels = RasteriseSvgData(context.Bytes(), {}, context.Key());
  if (!pixels || pixels->Empty()) throw ImportError(context.Key() + ": not a drawable SVG picture");
  return std::make_shared<ImageAsset>(StemOf(context.Key()), std::move(*pixels));
}

}  // namespace engine::content
