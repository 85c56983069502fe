// The game's two currencies, one picture each wherever they appear (counters, prices, rewards, the match): a gold
// coin for "طلا" and a polished turquoise stone for "فیروزه". Drawn like the generated item art (tools/gen): light
// from the top left, a gradient body, a rim of light, an ink outline.
#pragma once

#include <string>

#include "engine/render/texture.hpp"

namespace Tarkamon::art {

// 96 x 96 SVG documents.
std::string GoldCoinSvg();
std::string TurquoiseSvg();
engine::SpritePtr GoldCoin();
engine::SpritePtr Turquoise();

}  // namespace Tarkamon::art
