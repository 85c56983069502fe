// The gallery's pictures, drawn from SVG text: a background tile, a flag, a coin, a star and a ball.
#pragma once

#include "engine/render/texture.hpp"

namespace Tarkamon::scenes::gallery_art {

engine::TexturePtr BackgroundTile();
engine::SpritePtr Flag();
engine::SpritePtr Coin();
engine::SpritePtr Star();
engine::SpritePtr Ball();

}  // namespace Tarkamon::scenes::gallery_art
