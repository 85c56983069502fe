// The reward part of the end panels: the XP and score rows and the reward icon by rarity ("base", "good", "rare"
// have a picture, lent by the match controller). With no reward message the three rows are hidden and the
// result shows alone; an empty rarity hides the icon but keeps XP and score; an unknown rarity is logged and its
// icon hidden too, as an icon with no picture would show an empty box.
#pragma once

#include <optional>

#include "protocol/wire/match_results.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Tarkamon::scene::panels {

void FillReward(const std::optional<EndGameReward>& reward, engine::Image* rewardImage, engine::Text* rewardXpText,
                engine::Text* rewardScoreText);

}  // namespace Tarkamon::scene::panels
