// Sample meta-game data for the preview scenes and the benchmarks: a catalogue, an inventory and a leaderboard in
// Persian, with long names and large amounts, made of the game's own item ids. Never used by the game itself.
#pragma once

#include <memory>

#include "protocol/records/leaderboard_records.hpp"
#include "protocol/records/player_records.hpp"
#include "protocol/records/shop_records.hpp"

namespace Tarkamon::menu::sample {

// collections × (packs + products); products cycle through the game's flags, bases, castles, stickers and
// currency packs, with every price type.
CollectionList Catalogue(int products = 40);
// A player with 1,234,567 gold, some of every category and a few stickers equipped.
std::shared_ptr<User> Player(int equippedStickers = 5);
// `players` rows of the top list; the player is ranked `playerRank` (outside the list when larger).
Leaderboard Board(int players = 60, int playerRank = 51);

}  // namespace Tarkamon::menu::sample
