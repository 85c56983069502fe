// The match map: loads the layout named by the game state (once per match), keeps its tiles in server order, fills
// them from every state and decides which tiles the local player may attack and see into. Reach is distance on the
// drawn map: a tile reaches every other tile whose centre lies within multiplier × one tile's width.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/node.hpp"
#include "protocol/wire/match_results.hpp"

namespace Tarkamon {
class IconManager;
}

namespace Tarkamon::scene {

class Tile;

class TileManager : public engine::Component {
 public:
  // One template per map id: "map_1" at index 0, "map_2" at 1, "map_3" at 2. A template builds the map object
  // under the given parent (first child: the tile container, one slot per tile, the Tile on each slot's first child).
  using MapTemplate = std::function<engine::Node*(engine::Node* parent)>;
  std::vector<MapTemplate> Maps;
  engine::Node* mapParent = nullptr;
  engine::Node* currentMap = nullptr;
  std::vector<Tile*> tiles;
  std::vector<Tile*> bottiles;
  IconManager* iconManager = nullptr;
  engine::Node* fightEffect = nullptr;
  float neighborRadius = 1;
  bool neighborRadiusInitialized = false;

  void LoadMapTile();
  void SetTileData();
  void HighlightAttackableTiles(const std::string& playerId);
  void DeActiveAttackableTiles();
  std::vector<Tile*> GetNeighbors(const Tile* tile) const { return GetNeighbors(tile, 1.1f); }
  std::vector<Tile*> GetNeighbors(const Tile* tile, float radiusMultiplier) const;
  Tile* GetPlayerTiles() const;
  std::vector<Tile*> GetBotAttackableTiles();
  void ToggleFightEffect(bool on);

  // Why the last LoadMapTile found no map ("" when a map is loaded or none was asked for yet).
  const std::string& MapProblem() const { return mapProblem; }

 protected:
  void Start() override;

 private:
  void OnTileQuestionOpened(std::int32_t id);
  void OnGoldEarned(const GameEarndGold& gold);
  void MeasureNeighborRadius();
  // Logs a problem with the match's data once per kind and detail, so a repeated state does not flood the log.
  void WarnOnce(const std::string& key, const std::string& message);
  void ShowMapProblem(const std::string& logLine);

  bool subscribed = false;
  engine::ScopedConnection questionOpened, goldEarned;
  std::string mapProblem;
  std::string failedMapId;
  std::set<std::string> warned;
};

}  // namespace Tarkamon::scene
