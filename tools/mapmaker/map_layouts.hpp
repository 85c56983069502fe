// The game's three maps as their author draws them, and how the hex tools turn a drawing into a map file.
//
// A layout is a list of rows, top row first, one character per column:
//   .  no tile            o  plain tile          C  castle tile (a player's start)
//   g  10 gold            G  20 gold             $  30 gold
//   T  watchtower: attack 1.4, vision 2.0 tile widths
//   M  mountain: its owner can neither attack nor see from it
// The offset-row generator lays the drawing out (odd rows from the top stand half a column to the right), the hex
// grid snaps every tile to its axial cell, and the tiles are numbered bottom row first, left to right. The lower
// castle is the first player's start.
#pragma once

#include <string>
#include <vector>

#include "protocol/map/game_map.hpp"

namespace Tarkamon::mapmaker {

struct MapLayout {
  std::string id;
  std::vector<std::string> rows;
};

const std::vector<MapLayout>& GameLayouts();

// Lays the drawing out with the hex tools in the current engine and checks the result as the reader does
// (raises maps::MapError).
maps::GameMap AuthorMap(const MapLayout& layout);

}  // namespace Tarkamon::mapmaker
