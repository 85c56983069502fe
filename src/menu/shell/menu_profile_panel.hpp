// The profile card: a player's name, score, level, win rate, games played, flag and flag base. Opened from the top
// bar for the player and from a leaderboard row for that row's player.
#pragma once

#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon {

class Menu_ProfilePanel : public UiView {};

}  // namespace Tarkamon
