// The match maps ("map_1", "map_2", "map_3"), read from assets/maps/<id>.json by the one reader that both the
// client's map and the backend use (format: assets/maps/README.md). Slot i of a map is the tile with id i.
//
// Reach is a matter of distance, not of hex coordinates: tile s reaches tile t when the straight-line distance of
// their centres is at most max(m, 0) tile widths, m being the multiplier of s. An owned tile that may attack lends
// its owner attack reach (AttackRadiusMultiplier) and vision (VisionRadiusMultiplier).
//
// Loading checks the whole file and refuses it with a MapError naming the map and the tile: positions that do not
// lie on the hex grid, duplicate cells, not exactly two castle tiles, a tile that no castle can ever reach, and a
// distance within 0.1 % of a reach limit (client and server measure in different precisions, so no pair of tiles may
// sit on the edge). The two starting tiles ("starts", the first player's first) must be the castle tiles; without
// "starts" they are the castles in slot order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/map/hex_math.hpp"

namespace Tarkamon::maps {

class MapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GridSettings {
  double SpacingX = 1.02;
  double SpacingY = 0.58;
  double HexRadius = 0.6;
};

struct MapTile {
  std::int32_t Q = 0;
  std::int32_t R = 0;
  double X = 0;
  double Y = 0;
  bool IsCastleTile = false;
  double AttackRadiusMultiplier = 1.0;
  double VisionRadiusMultiplier = 1.2;
  bool CanAttackFromThisTile = true;
  std::int32_t Gold = 0;
};

class GameMap {
 public:
  // `source` names the text in error messages (a file name).
  static GameMap Parse(std::string_view json, std::string_view source);
  static GameMap Load(const std::filesystem::path& file);

  const std::string& Id() const { return id; }
  const GridSettings& Grid() const { return grid; }
  double TileWidth() const { return tileWidth; }
  const std::vector<MapTile>& Tiles() const { return tiles; }
  std::size_t Size() const { return tiles.size(); }
  // The two castle tiles, in slot order.
  const std::vector<std::int32_t>& Castles() const { return castles; }
  // The tiles the two players own at the start: the first player's, then the second's.
  const std::vector<std::int32_t>& StartingTiles() const { return starts; }
  // The extent of the tile centres.
  Point2 Min() const { return min; }
  Point2 Max() const { return max; }

  // The map as text in the file format, one tile a line.
  std::string ToJson() const;
  // A map built by the map tools: checked exactly as a file would be (raises MapError).
  static GameMap Build(std::string id, GridSettings grid, double tileWidth, std::vector<MapTile> tiles,
                       std::vector<std::int32_t> starts, std::string_view source);

  // Every other tile within max(m, 0) tile widths of `tile`, in slot order.
  std::vector<std::int32_t> Neighbors(std::int32_t tile, double multiplier) const;
  // What `tile` reaches when its owner attacks from it; empty for a tile that may not attack.
  const std::vector<std::int32_t>& AttackReach(std::int32_t tile) const { return attackReach[tile]; }
  // Whether `target` lies within attack reach of a tile for which owned(i) is true. The caller decides whether a
  // target of the player's own is allowed.
  bool Reaches(const std::function<bool(std::int32_t)>& owned, std::int32_t target) const;

 private:
  void Check(std::string_view source);

  std::string id;
  GridSettings grid;
  double tileWidth = 0;
  std::vector<MapTile> tiles;
  std::vector<std::int32_t> castles;
  std::vector<std::int32_t> starts;
  Point2 min, max;
  std::vector<std::vector<std::int32_t>> attackReach;
};

// The width of a hex picture fitted to the grid: √3 × radius, its width across the flat sides.
double FittedTileWidth(double hexRadius);
// Where (q, r) stands on a grid of these spacings (rows shifted half a spacing to the right per row).
void HexToWorld(const GridSettings& grid, std::int32_t q, std::int32_t r, double& x, double& y);

// The three maps of the game, read from one directory.
class MapSet {
 public:
  static inline const std::vector<std::string> kMapIds{"map_1", "map_2", "map_3"};

  // Reads <dir>/map_1.json, map_2.json and map_3.json; raises MapError naming the first file that fails.
  static MapSet LoadDirectory(const std::filesystem::path& dir);
  void Add(GameMap map);

  const GameMap* Find(std::string_view id) const;
  std::vector<std::string> Ids() const;
  std::size_t LargestSize() const;
  bool Empty() const { return maps.empty(); }

 private:
  std::map<std::string, GameMap, std::less<>> maps;
};

}  // namespace Tarkamon::maps
