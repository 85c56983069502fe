// Builds the drawn match map from a map file: the map object (first child "Tiles", one slot per tile in file order,
// the Tile on each slot's first child), the reusable fight marker and the backdrop. Every tile picture is exactly
// one tile width wide (the file's tile_width), so the reach the map measures from it is the reach the backend
// checks with the same file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"
#include "protocol/map/game_map.hpp"
#include "screens/match/map/tile_manager.hpp"

namespace engine {
class Node;
}

namespace Tarkamon::scene {

struct MapArt {
  engine::SpritePtr neutral, fogged, player, opponent, attackable, fog, chest, castlePoint, fight, backdrop;
};

// The map pictures (assets/Assets/Art/Map), sized for tiles `tileWidth` world units wide; loaded once per width.
const MapArt& LoadMapArt(double tileWidth);
// Asks for the map's pictures (their rasters do not depend on the tile width), so they can be made ahead.
void RequestMapArtAhead();

engine::Node* BuildMapObject(engine::Node* parent, const maps::GameMap& map, const MapArt& art);
// The fight marker: hidden, its first child carries the picture.
engine::Node* BuildFightEffect(engine::Node* parent);
// The backdrop behind the map: it fills the camera's view at any position and zoom.
engine::Node* BuildBackdrop(engine::Node* parent);

// A template that reads the file when the map is first needed; an unreadable or invalid file is logged (once per
// template) and builds nothing.
TileManager::MapTemplate MapTemplateFromFile(std::filesystem::path file);
// map_1, map_2 and map_3 from the assets' maps folder, in the tile manager's order.
std::vector<TileManager::MapTemplate> GameMapTemplates();
// Where the game's map files are.
std::filesystem::path MapsDirectory();

// Keeps the backdrop exactly under the main camera's view, whatever its position and zoom.
class BackdropFollow : public engine::Component {
 protected:
  void LateUpdate() override;
};

// Sorting orders of the map's layers.
inline constexpr int kBackdropOrder = -1000;
inline constexpr int kFightOrder = 1000;

}  // namespace Tarkamon::scene
