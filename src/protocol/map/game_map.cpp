/*
 * Turns map JSON or a ready list of tiles into a checked GameMap and answers reach questions about
 * it. Load hands a file's text to Parse; Parse and Build fill in the raw fields, and both end in
 * Check. Check refuses bad maps and also derives the castles, the default starts, the extent and
 * the attack table, so a map that has not passed it has no reach. Reaches reads that table, while
 * Neighbors measures distances anew on each call. MapSet keeps finished maps by id.
 */
#include "protocol/map/game_map.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "engine/json/json_error.hpp"
#include "engine/json/text.hpp"

namespace Tarkamon::maps {
namespace {

using Json = nlohmann::ordered_json;

// Absolute, per axis, in world units. ToJson writes positions to four decimals, an error of at
// most 0.00005, so a map it wrote still fits the grid.
constexpr double kGridTolerance = 1e-3;
// A distance this close to a reach limit (relative) would depend on rounding.
constexpr double kEdgeMargin = 1e-3;

// Never returns, which lets the readers below use a pointer or value right after the test that
// calls this.
[[noreturn]] void Fail(std::string_view source, const std::string& what) {
  throw MapError(fmt::format("map {}: {}", source, what));
}

// An explicit null counts as absent, so "gold": null takes the default like a tile without "gold".
// The pointer leads into the parsed document and must not outlive it.
const Json* Member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The fallback stands in only for an absent or null member; one of the wrong type fails even when
// a fallback exists. Whole numbers are accepted too.
double Number(const Json& object, const char* name, std::string_view source, const std::string& where,
              std::optional<double> fallback = std::nullopt) {
  const Json* j = Member(object, name);
  if (!j) {
    if (fallback) return *fallback;
    Fail(source, fmt::format("{}\"{}\" is missing", where, name));
  }
  if (!j->is_number()) Fail(source, fmt::format("{}\"{}\" must be a number", where, name));
  double v = j->get<double>();
  if (!std::isfinite(v)) Fail(source, fmt::format("{}\"{}\" must be finite", where, name));
  return v;
}

std::int32_t Integer(const Json& object, const char* name, std::string_view source, const std::string& where,
                     std::optional<std::int32_t> fallback = std::nullopt) {
  const Json* j = Member(object, name);
  if (!j) {
    if (fallback) return *fallback;
    Fail(source, fmt::format("{}\"{}\" is missing", where, name));
  }
  // A number written as 2.0 is a floating-point value to the JSON library and is refused here.
  if (!j->is_number_integer()) Fail(source, fmt::format("{}\"{}\" must be an integer", where, name));
  auto v = j->get<std::int64_t>();
  // Tested on the 64-bit value before narrowing: 3000000000 is reported instead of wrapping to a
  // negative number.
  if (v < -1000000 || v > 1000000) Fail(source, fmt::format("{}\"{}\" is out of range", where, name));
  return static_cast<std::int32_t>(v);
}

bool Boolean(const Json& object, const char* name, std::string_view source, const std::string& where, bool fallback) {
  const Json* j = Member(object, name);
  if (!j) return fallback;
  if (!j->is_boolean()) Fail(source, fmt::format("{}\"{}\" must be true or false", where, name));
  return j->get<bool>();
}

double Distance(const MapTile& a, const MapTile& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

}  // namespace

double FittedTileWidth(double hexRadius) { return hexRadius * kSqrt3; }

void HexToWorld(const GridSettings& grid, std::int32_t q, std::int32_t r, double& x, double& y) {
  Point2 p = AxialToPoint(q, r, grid.SpacingX, grid.SpacingY);
  x = p.x;
  y = p.y;
}

GameMap GameMap::Parse(std::string_view text, std::string_view source) {
  Json root;
  try {
    root = engine::json::ParseJson(text);
  } catch (const engine::json::JsonError& e) {
    Fail(source, fmt::format("not valid JSON ({})", e.what()));
  }
  if (!root.is_object()) Fail(source, "the file must hold a JSON object");
  // There is no fallback, so a file without a version is refused as well.
  if (Integer(root, "version", source, "") != 1) Fail(source, "\"version\" must be 1");

  GameMap map;
  const Json* id = Member(root, "id");
  if (!id || !id->is_string() || id->get<std::string>().empty()) Fail(source, "\"id\" must be a non-empty string");
  map.id = id->get<std::string>();

  if (const Json* grid = Member(root, "grid")) {
    if (!grid->is_object()) Fail(source, "\"grid\" must be an object");
    // The fallback is the value the new map already holds, so a partial "grid" changes just the
    // settings it names.
    map.grid.SpacingX = Number(*grid, "spacing_x", source, "grid: ", map.grid.SpacingX);
    map.grid.SpacingY = Number(*grid, "spacing_y", source, "grid: ", map.grid.SpacingY);
    map.grid.HexRadius = Number(*grid, "hex_radius", source, "grid: ", map.grid.HexRadius);
  }
  if (map.grid.SpacingX < 0.1 || map.grid.SpacingY < 0.1 || map.grid.HexRadius < 0.1)
    Fail(source, "grid spacings and radius must be at least 0.1");
  // With the default radius of 0.6 this is 0.6 × 1.7320508 ≈ 1.0392, the length that every
  // multiplier is measured in.
  map.tileWidth = Number(root, "tile_width", source, "", FittedTileWidth(map.grid.HexRadius));
  if (map.tileWidth <= 0) Fail(source, "\"tile_width\" must be above 0");

  const Json* tiles = Member(root, "tiles");
  if (!tiles || !tiles->is_array() || tiles->empty()) Fail(source, "\"tiles\" must be a non-empty array");
  std::size_t index = 0;
  for (const Json& t : *tiles) {
    std::string where = fmt::format("tile {}: ", index);
    if (!t.is_object()) Fail(source, where + "must be an object");
    MapTile tile;
    tile.Q = Integer(t, "q", source, where);
    tile.R = Integer(t, "r", source, where);
    tile.X = Number(t, "x", source, where);
    // x and y are required although q and r determine them; Check compares the two.
    tile.Y = Number(t, "y", source, where);
    tile.IsCastleTile = Boolean(t, "castle", source, where, false);
    // A negative multiplier is accepted and acts as 0 wherever a limit is computed.
    tile.AttackRadiusMultiplier = Number(t, "attack", source, where, 1.0);
    tile.VisionRadiusMultiplier = Number(t, "vision", source, where, 1.2);
    tile.CanAttackFromThisTile = Boolean(t, "can_attack", source, where, true);
    tile.Gold = Integer(t, "gold", source, where, 0);
    if (tile.Gold < 0) Fail(source, where + "\"gold\" must not be negative");
    map.tiles.push_back(tile);
    ++index;
  }
  if (const Json* starts = Member(root, "starts")) {
    if (!starts->is_array()) Fail(source, "\"starts\" must be an array of two tile ids");
    for (const Json& s : *starts) {
      if (!s.is_number_integer()) Fail(source, "\"starts\" must hold tile ids");
      // Clamping before the cast stops a number such as 4294967297 from wrapping to tile 1. A
      // negative id becomes -1, which no castle has, so Check refuses it.
      map.starts.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(s.get<std::int64_t>(), -1, 1000000)));
    }
  }
  map.Check(source);
  return map;
}

// Meant to run once on a fresh map: castles are appended, so a second run would count four. The
// order matters too, since the starts need the castles and the final search needs attackReach.
void GameMap::Check(std::string_view source) {
  std::set<std::pair<std::int32_t, std::int32_t>> cells;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const MapTile& t = tiles[i];
    double x = 0, y = 0;
    HexToWorld(grid, t.Q, t.R, x, y);
    // On the default grid, hex (1, 1) must stand at (1.53, 0.58).
    if (std::abs(x - t.X) > kGridTolerance || std::abs(y - t.Y) > kGridTolerance)
      Fail(source, fmt::format("tile {}: position ({}, {}) is not where hex ({}, {}) stands ({:.4f}, {:.4f})", i, t.X,
                               t.Y, t.Q, t.R, x, y));
    if (!cells.emplace(t.Q, t.R).second) Fail(source, fmt::format("tile {}: hex ({}, {}) is used twice", i, t.Q, t.R));
    if (t.IsCastleTile) castles.push_back(static_cast<std::int32_t>(i));
  }
  if (castles.size() != 2)
    Fail(source, fmt::format("a map needs exactly two castle tiles, this one has {}", castles.size()));
  // An empty "starts" array is treated like an absent one.
  if (starts.empty()) starts = castles;
  if (starts.size() != 2) Fail(source, fmt::format("\"starts\" must name two tiles, not {}", starts.size()));
  for (auto s : starts)
    if (std::find(castles.begin(), castles.end(), s) == castles.end())
      Fail(source, fmt::format("starting tile {} is not a castle tile", s));
  // The castle test above lets the same castle pass twice. After this line the starts are the two
  // castles, in either order.
  if (starts[0] == starts[1]) Fail(source, fmt::format("both players cannot start on tile {}", starts[0]));
  // Starting from a real tile keeps the origin out of the extent when no tile lies there. tiles[0]
  // exists, because two castles have been found.
  min = {tiles[0].X, tiles[0].Y};
  max = min;
  for (const MapTile& t : tiles) {
    min = {std::min(min.x, t.X), std::min(min.y, t.Y)};
    max = {std::max(max.x, t.X), std::max(max.y, t.Y)};
  }

  // Every limit in use: attack and vision of each tile, in tile widths.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    for (double m : {tiles[i].AttackRadiusMultiplier, tiles[i].VisionRadiusMultiplier}) {
      double limit = std::max(m, 0.0) * tileWidth;
      for (std::size_t j = 0; j < tiles.size(); ++j) {
        if (i == j) continue;
        double d = Distance(tiles[i], tiles[j]);
        // For a limit of 1.0392 the refused band runs from about 1.0382 to 1.0403; neighbours in a
        // row of the default grid, 1.02 apart, stay clear of it.
        if (limit > 0 && std::abs(d - limit) <= kEdgeMargin * limit)
          Fail(source, fmt::format("tiles {} and {} lie on the edge of the reach of tile {} ({:.4f} for a limit of "
                                   "{:.4f})",
                                   i, j, i, d, limit));
      }
    }
  }

  // Each tile gets a list, empty at first, so a tile that may not attack can still be looked up by
  // index.
  attackReach.assign(tiles.size(), {});
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i].CanAttackFromThisTile)
      attackReach[i] = Neighbors(static_cast<std::int32_t>(i), tiles[i].AttackRadiusMultiplier);

  // Every tile must be capturable from either castle by a chain of attacks.
  for (std::int32_t castle : castles) {
    // Reach can be one-way when multipliers differ, so a search from one castle proves nothing
    // about the other. A tile that may not attack can be reached but ends its chain.
    std::vector<bool> seen(tiles.size(), false);
    std::vector<std::int32_t> stack{castle};
    seen[castle] = true;
    while (!stack.empty()) {
      auto at = stack.back();
      stack.pop_back();
      for (auto next : attackReach[at])
        if (!seen[next]) {
          // Marked when pushed, not when popped, so no tile enters the stack twice.
          seen[next] = true;
          stack.push_back(next);
        }
    }
    for (std::size_t i = 0; i < tiles.size(); ++i)
      if (!seen[i]) Fail(source, fmt::format("tile {} cannot be reached from the castle tile {}", i, castle));
  }
}

GameMap GameMap::Build(std::string id, GridSettings grid, double tileWidth, std::vector<MapTile> tiles,
                       std::vector<std::int32_t> starts, std::string_view source) {
  GameMap map;
  map.id = std::move(id);
  map.grid = grid;
  map.tileWidth = tileWidth;
  map.tiles = std::move(tiles);
  map.starts = std::move(starts);
  // Check has no rule for an empty id, and would report an empty tile list as a lack of castles.
  if (map.id.empty()) Fail(source, "\"id\" must be a non-empty string");
  if (map.tiles.empty()) Fail(source, "\"tiles\" must be a non-empty array");
  map.Check(source);
  return map;
}

std::string GameMap::ToJson() const {
  // Adding 0.0 turns a negative zero, as -0.00003 becomes when rounded, into plain zero, so no
  // "-0" is written.
  auto number = [](double v) { return fmt::format("{}", std::round(v * 1e4) / 1e4 + 0.0); };
  std::string out = fmt::format("{{\n  \"version\": 1,\n  \"id\": \"{}\",\n", id);
  out += fmt::format("  \"grid\": {{\"spacing_x\": {}, \"spacing_y\": {}, \"hex_radius\": {}}},\n", grid.SpacingX,
                     grid.SpacingY, grid.HexRadius);
  out += fmt::format("  \"tile_width\": {},\n", std::round(tileWidth * 1e6) / 1e6);
  // Needs both starts, which Check guarantees.
  out += fmt::format("  \"starts\": [{}, {}],\n  \"tiles\": [\n", starts[0], starts[1]);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const MapTile& t = tiles[i];
    out += fmt::format(
        "    {{\"q\": {}, \"r\": {}, \"x\": {}, \"y\": {}, \"castle\": {}, \"attack\": {}, \"vision\": {}, "
        "\"can_attack\": {}, \"gold\": {}}}{}\n",
        t.Q, t.R, number(t.X), number(t.Y), t.IsCastleTile, number(t.AttackRadiusMultiplier),
        number(t.VisionRadiusMultiplier), t.CanAttackFromThisTile, t.Gold, i + 1 < tiles.size() ? "," : "");
  }
  out += "  ]\n}\n";
  return out;
}

GameMap GameMap::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MapError(fmt::format("map {}: cannot be read", file.string()));
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

// On the default grid a tile amid others gets its six adjacent hexes at multiplier 1.0 (0.772 or
// 1.02 away, limit 1.039). At 1.2 the limit is 1.247, which adds the two hexes straight above and
// below, 1.16 away. An unknown tile id gives an empty list.
std::vector<std::int32_t> GameMap::Neighbors(std::int32_t tile, double multiplier) const {
  std::vector<std::int32_t> out;
  if (tile < 0 || static_cast<std::size_t>(tile) >= tiles.size()) return out;
  double limit = std::max(multiplier, 0.0) * tileWidth;
  for (std::size_t j = 0; j < tiles.size(); ++j) {
    if (static_cast<std::int32_t>(j) == tile) continue;
    if (Distance(tiles[tile], tiles[j]) <= limit) out.push_back(static_cast<std::int32_t>(j));
  }
  return out;
}

bool GameMap::Reaches(const std::function<bool(std::int32_t)>& owned, std::int32_t target) const {
  if (target < 0 || static_cast<std::size_t>(target) >= tiles.size()) return false;
  for (std::size_t s = 0; s < tiles.size(); ++s) {
    // owned is asked in slot order and no further once a tile reaches the target.
    if (!owned(static_cast<std::int32_t>(s))) continue;
    for (auto t : attackReach[s])
      if (t == target) return true;
  }
  return false;
}

// --- MapSet --------------------------------------------------------------------------------------------------

MapSet MapSet::LoadDirectory(const std::filesystem::path& dir) {
  MapSet set;
  for (const auto& id : kMapIds) {
    auto file = dir / (id + ".json");
    GameMap map = GameMap::Load(file);
    // Add files a map under its own id, so a copy of map_1 saved as map_2.json would otherwise
    // replace the first and leave map_2 missing.
    if (map.Id() != id)
      throw MapError(fmt::format("map {}: its \"id\" is \"{}\", not \"{}\"", file.string(), map.Id(), id));
    set.Add(std::move(map));
  }
  return set;
}

void MapSet::Add(GameMap map) {
  // Copied out first, because the map that holds the id is moved from in the next statement. An
  // existing map of the same id is overwritten in place, so a pointer from Find then shows the new
  // one.
  std::string id = map.Id();
  maps.insert_or_assign(std::move(id), std::move(map));
}

// The pointer belongs to the set; adding maps of other ids does not move it.
const GameMap* MapSet::Find(std::string_view id) const {
  auto it = maps.find(id);
  return it == maps.end() ? nullptr : &it->second;
}

// In the map's key order, not the order of adding.
std::vector<std::string> MapSet::Ids() const {
  std::vector<std::string> ids;
  for (const auto& [id, map] : maps) ids.push_back(id);
  return ids;
}

std::size_t MapSet::LargestSize() const {
  std::size_t n = 0;
  for (const auto& [id, map] : maps) n = std::max(n, map.Size());
  return n;
}

}  // namespace Tarkamon::maps
