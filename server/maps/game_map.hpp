// The match maps as the server sees them: the client's own map reader (protocol/map/game_map.hpp), so both sides read
// assets/maps/<id>.json the same way and agree on every tile's reach.
#pragma once

#include "protocol/map/game_map.hpp"

namespace tarkamon::server::maps {

using ::Tarkamon::maps::FittedTileWidth;
using ::Tarkamon::maps::GameMap;
using ::Tarkamon::maps::GridSettings;
using ::Tarkamon::maps::HexToWorld;
using ::Tarkamon::maps::MapError;
using ::Tarkamon::maps::MapSet;
using ::Tarkamon::maps::MapTile;

}  // namespace tarkamon::server::maps
