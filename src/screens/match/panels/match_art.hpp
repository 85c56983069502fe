// The match panels' own pictures, drawn from SVG at run time in the theme's colours: the verdict marks, the
// gold coin and the score star, the crown, the rays behind the winner's flag, the help icons of the question
// panel, the turn's action icons and the sticker button. Each is rasterised once and shared.
#pragma once

#include "engine/render/texture.hpp"

namespace Tarkamon::scene::match_art {

engine::SpritePtr Tick();
engine::SpritePtr Cross();
engine::SpritePtr Coin();
engine::SpritePtr Star();
engine::SpritePtr Crown();
engine::SpritePtr Rays(bool win);
engine::SpritePtr Bulb();
engine::SpritePtr Scissors();
engine::SpritePtr Retreat();
engine::SpritePtr Flagged();
engine::SpritePtr Sword(bool active);
engine::SpritePtr Smile();
engine::SpritePtr Ribbon(bool win, bool draw);
engine::SpritePtr Pedestal(bool win, bool draw);
engine::SpritePtr Spinner();

}  // namespace Tarkamon::scene::match_art
