#include "scene/match/tile_manager.hpp"

#include "scene/match/tile.hpp"

namespace Tarkamon::scene {

void TileManager::LoadMapTile() {}
void TileManager::SetTileData() {}
void TileManager::HighlightAttackableTiles(const std::string&) {}
void TileManager::DeActiveAttackableTiles() {}
std::vector<Tile*> TileManager::GetNeighbors(const Tile*, float) const { return {}; }
Tile* TileManager::GetPlayerTiles() const { return nullptr; }
std::vector<Tile*> TileManager::GetBotAttackableTiles() { return {}; }
void TileManager::ToggleFightEffect(bool) {}
void TileManager::Start() {}
void TileManager::OnDestroy() {}
void TileManager::OnTileQuestionOpened(std::int32_t) {}
void TileManager::OnGoldEarned(const GameEarndGold&) {}
void TileManager::MeasureNeighborRadius() const {}

}  // namespace Tarkamon::scene
