// The floating texts of the game, one template per text id ("player_turn", "enemy_turn", "gold_earned",
// "not_enough_gold", "report_sent", "no_gold", "no_ruby", "ok_buy"): a dark pill with a short Persian notice.
// EnsureHoverTexts creates the persistent spawner on its own canvas when no scene has made one yet.
#pragma once

#include <vector>

#include "scene/hover_text/hover_text_spawner.hpp"

namespace Tarkamon::scene {

std::vector<HoverItem> GameHoverItems();
HoverTextSpawner* EnsureHoverTexts();

}  // namespace Tarkamon::scene
