// The menu's pictures, drawn as SVG in the game's flat style: bottom-bar page icons, top-bar counters, the
// hamburger, news and profile icons, the switch states, the reward package pictures per rarity with their burst
// and light streak, and the placeholder of a missing item picture.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace Tarkamon::menu::menu_art {

engine::SpritePtr ShopIcon();
engine::SpritePtr AssetsIcon();
engine::SpritePtr HomeIcon();
engine::SpritePtr LeagueIcon();
engine::SpritePtr Coin();
engine::SpritePtr Ruby();
engine::SpritePtr Hamburger();
engine::SpritePtr News();
engine::SpritePtr Profile();
engine::SpritePtr SwitchOn();
engine::SpritePtr SwitchOff();
engine::SpritePtr Castle();  // shown until the player's own castle is known
engine::SpritePtr MissingItem();
// The cue that a text goes on below: the card's paper fading in towards the bottom, and a down arrow over it.
engine::SpritePtr PaperFade();
engine::SpritePtr MoreBelowArrow();
engine::SpritePtr Burst();
engine::SpritePtr LightStreak();
engine::SpritePtr Flash();
// Three pictures of a package of a rarity ("base", "good", "rare", "epic", "none"): closed, opening, bursting.
std::vector<engine::SpritePtr> PackageStages(std::string_view rarity);
engine::Color RarityColor(std::string_view rarity);

}  // namespace Tarkamon::menu::menu_art
