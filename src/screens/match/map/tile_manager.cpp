/*
 * Connects the game state to the drawn map. LoadMapTile has to succeed first: it builds the map
 * and collects the tiles, and a tile's place in that list is its id in the state and in the game's
 * events. SetTileData then writes a state into the tiles and ends with HighlightAttackableTiles,
 * which works out reach and vision from owners and distances. Between fills, the two game events
 * use the same list to place the fight marker and to fade a gold chest.
 */
#include "screens/match/map/tile_manager.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "content/catalogue/icon_manager.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "protocol/wire/player_identity.hpp"
#include "screens/match/map/sprite_bounds.hpp"
#include "screens/match/map/tile.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/error_panel/error_panel.hpp"

namespace Tarkamon::scene {
namespace {

std::string LocalUserId() {
  const auto& user = TarkamonClient::User();
  return user ? user->Account.UserId : std::string();
}

const GameState* CurrentState() {
  const Game* game = Game::Instance();
  return game ? game->GameState() : nullptr;
}

int MapIndex(const std::string& id) {
  if (id == "map_1") return 0;
  if (id == "map_2") return 1;
  if (id == "map_3") return 2;
  return -1;
}

// Measured in world units like neighborRadius, so the two compare correctly only while the map
// keeps the scale it was measured at.
float Distance(const Tile* a, const Tile* b) {
  return (a->GetNode()->WorldPosition() - b->GetNode()->WorldPosition()).Length();
}

// The picture sits on the marker's first child, so it fades separately while the marker node is
// scaled.
engine::SpriteRenderer* FightPicture(engine::Node* marker) {
  engine::Node* first = marker ? marker->GetChild(0) : nullptr;
  return first ? first->GetComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

// The text of the error box when this client cannot draw the match's map.
constexpr const char* kNeedsUpdate = "بازی به به‌روزرسانی نیاز دارد";

void TileManager::Start() {
  // The flag keeps a second Start from connecting the handlers twice.
  if (Game* game = Game::Instance(); game && !subscribed) {
    questionOpened = game->OnTileQuestionOpened.Connect(this, &TileManager::OnTileQuestionOpened);
    goldEarned = game->OnGoldEarned.Connect(this, &TileManager::OnGoldEarned);
    subscribed = true;
  }
  if (!iconManager) iconManager = GetComponent<IconManager>();
}

// Returns at once when a map is up, so it may be called with every state. A failed load leaves
// currentMap null, and the next call tries again.
void TileManager::LoadMapTile() {
  if (currentMap) return;
  const GameState* state = CurrentState();
  if (!state) return;
  const int index = MapIndex(state->MapID);
  // A known id can still lack a template: "map_3" gives index 2, which is refused when Maps holds
  // only two entries. The negative check comes first because -1 cast to size_t would be a huge
  // number.
  if (index < 0 || static_cast<std::size_t>(index) >= Maps.size() || !Maps[index]) {
    // Asked again by every state; the player is told once per map id.
    if (failedMapId == state->MapID) return;
    failedMapId = state->MapID;
    ShowMapProblem(fmt::format("[TileManager] Unknown map id \"{}\": this client has no map for it.", state->MapID));
    return;
  }
  engine::Node* map = Maps[index](mapParent);
  if (!map) {
    if (failedMapId == state->MapID) return;
    failedMapId = state->MapID;
    ShowMapProblem(fmt::format("[TileManager] The map \"{}\" could not be built.", state->MapID));
    return;
  }
  // A template may build its map elsewhere, so it is moved under mapParent, and the reset lets
  // mapParent alone decide where it lies. The scale stays as built.
  if (map->Parent() != mapParent) map->SetParent(mapParent);
  map->transform.localPosition = {0, 0, 0};
  map->transform.localRotationZ = 0;
  currentMap = map;
  mapProblem.clear();
  // Slot order gives the tile ids. A slot whose first child has no Tile is skipped and the ones
  // after it move down: if slot 2 has none, slot 3 becomes tile 2.
  tiles.clear();
  if (engine::Node* container = map->GetChild(0))
    for (const auto& slot : container->Children())
      if (engine::Node* holder = slot->GetChild(0))
        if (Tile* tile = holder->GetComponent<Tile>()) tiles.push_back(tile);
  // Has to follow the placing above, since the width is measured in world space.
  MeasureNeighborRadius();
}

void TileManager::ShowMapProblem(const std::string& logLine) {
  mapProblem = logLine;
  engine::log::Error(logLine);
  if (ErrorPanel* panel = ErrorPanel::Instance()) panel->ShowError(kNeedsUpdate);
}

// The first tile's own picture stands for all of them: its width becomes the unit that the attack
// and vision multipliers scale. With nothing to measure, the unit is 1.
void TileManager::MeasureNeighborRadius() {
  if (tiles.empty()) {
    engine::log::Warning("TileManager: هیچ تایلی در لیست tiles نیست!");
    neighborRadius = 1;
  } else {
    WorldBounds bounds;
    auto* renderer = tiles.front()->GetNode()->GetComponent<engine::SpriteRenderer>();
    if (renderer && SpriteWorldBounds(*renderer, bounds)) {
      neighborRadius = bounds.Size().x;
    } else {
      engine::log::Warning("TileManager: Renderer روی تایلها پیدا نشد، از مقدار پیشفرض برای شعاع همسایگی استفاده شد.");
      neighborRadius = 1;
    }
  }
  // Set after a fallback too, so GetNeighbors does not measure and warn again on each call.
  neighborRadiusInitialized = true;
}

void TileManager::WarnOnce(const std::string& key, const std::string& message) {
  // insert reports true only for a key not seen before, so the key decides what counts as a
  // repeat, even if the message differs.
  if (warned.insert(key).second) engine::log::Warning(message);
}

void TileManager::SetTileData() {
  const GameState* state = CurrentState();
  if (!state || tiles.empty()) return;
  // The shorter of the two lists sets the limit, so neither is read past its end.
  const std::size_t count = std::min(tiles.size(), state->Tiles.size());
  if (state->Tiles.size() != tiles.size())
    WarnOnce(fmt::format("count {}", state->Tiles.size()),
             fmt::format("[TileManager] The state of map \"{}\" has {} tiles, the map {}; only the first {} are shown.",
                         state->MapID, state->Tiles.size(), tiles.size(), count));
  const std::string me = LocalUserId();
  const GameSession* session = GameSession::Instance();
  const MatchedPlayer* opponent = session ? session->MatchedPlayer() : nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const Tarkamon::Tile& record = state->Tiles[i];
    if (!record.PlayerId.empty() && record.PlayerId != me && !(opponent && record.PlayerId == opponent->UserID))
      WarnOnce("owner " + record.PlayerId,
               fmt::format("[TileManager] Tile {} is owned by \"{}\", who is neither player; shown as the opponent's.",
                           i, record.PlayerId));
    // Both stay null without a question or a loaded icon list, and SetData then clears the tile's
    // icons.
    engine::SpritePtr topic, difficulty;
    // Before the icon list has loaded there is nothing to ask for (its arrival refills the tiles).
    if (iconManager && !iconManager->Dictionary().empty() && record.Question) {
      topic = iconManager->GetIcon(record.Question->Topic);
      // Difficulty icons are looked up by the level written as text: level 3 asks for "3".
      difficulty = iconManager->GetIcon(std::to_string(record.Question->DifficultyLevel));
    }
    tiles[i]->SetData(static_cast<std::int32_t>(i), record.Question, record.PlayerId, std::move(topic),
                      std::move(difficulty));
  }
  // Map tiles the state says nothing about belong to nobody and hold no question.
  for (std::size_t i = count; i < tiles.size(); ++i)
    tiles[i]->SetData(static_cast<std::int32_t>(i), std::nullopt, "", nullptr, nullptr);
  // Comes last because it compares the owners that SetData has just written on every tile.
  HighlightAttackableTiles(me);
}

void TileManager::HighlightAttackableTiles(const std::string& playerId) {
  for (Tile* tile : tiles) {
    if (!tile->isAttackable) {
      tile->ShowTopicImage(false);
      tile->ShowDifficultyImage(false);
    }
    // Every mark is cleared before the second loop sets any. Clearing inside that loop would wipe
    // marks already given by an earlier tile, as one target can be reached from several.
    tile->SetAttackable(false);
  }
  const GameState* state = CurrentState();
  const std::string me = LocalUserId();
  // The turn limits attacks only; the icons of tiles in sight are shown in the opponent's turn as
  // well.
  const bool myTurn = state && !me.empty() && state->CurrentTurn == me;
  for (Tile* tile : tiles) {
    // A tile that may not attack gives no vision either.
    if (tile->PlayerId != playerId || !tile->CanAttackFromThisTile) continue;
    // With the default multipliers and tiles 2 units wide, attacks reach 2 units and vision 2.4,
    // so a tile 2.2 units away shows its icons but cannot be attacked.
    for (Tile* target : GetNeighbors(tile, tile->AttackRadiusMultiplier))
      if (target->PlayerId != playerId && myTurn) target->SetAttackable(true);
    for (Tile* seen : GetNeighbors(tile, tile->VisionRadiusMultiplier))
      if (seen->PlayerId != playerId) {
        seen->ShowTopicImage(true);
        seen->ShowDifficultyImage(true);
      }
  }
}

void TileManager::DeActiveAttackableTiles() {
  // Removes the markers and the permission to tap; icons and fog stay as they are.
  for (Tile* tile : tiles) tile->SetAttackable(false);
}

std::vector<Tile*> TileManager::GetNeighbors(const Tile* tile, float radiusMultiplier) const {
  std::vector<Tile*> out;
  if (!tile || tiles.empty()) return out;
  // Covers a list that was filled without LoadMapTile, which would otherwise have measured it.
  if (!neighborRadiusInitialized) const_cast<TileManager*>(this)->MeasureNeighborRadius();
  // A negative multiplier becomes 0 and reaches only tiles at the very same point. NaN comes
  // through std::max unchanged because it is the first argument.
  const float limit = std::max(radiusMultiplier, 0.0f) * neighborRadius;
  // NaN multipliers reach nothing: max(NaN, 0) is 0 only one way round, so check explicitly.
  if (!(limit >= 0)) return out;
  for (Tile* other : tiles)
    if (other != tile && Distance(tile, other) <= limit) out.push_back(other);
  return out;
}

// Gives only the first owned tile in list order, or null when the player owns none or no user is
// known.
Tile* TileManager::GetPlayerTiles() const {
  const std::string me = LocalUserId();
  if (me.empty()) return nullptr;
  for (Tile* tile : tiles)
    if (tile->PlayerId == me) return tile;
  return nullptr;
}

// Recognises the bot's tiles by the form of the owner's id and rebuilds bottiles on each call.
// Free tiles count as targets too, a target in reach of two bot tiles is listed once, and the turn
// is not checked.
std::vector<Tile*> TileManager::GetBotAttackableTiles() {
  bottiles.clear();
  for (Tile* tile : tiles)
    if (IsBotUserId(tile->PlayerId)) bottiles.push_back(tile);
  std::vector<Tile*> out;
  for (Tile* tile : bottiles) {
    if (!tile->CanAttackFromThisTile) continue;
    for (Tile* target : GetNeighbors(tile, tile->AttackRadiusMultiplier))
      if (!IsBotUserId(target->PlayerId) && std::find(out.begin(), out.end(), target) == out.end())
        out.push_back(target);
  }
  return out;
}

void TileManager::OnTileQuestionOpened(std::int32_t id) {
  // -1 is passed over without a warning, unlike other ids outside the list.
  if (id == -1) return;
  if (id < 0 || static_cast<std::size_t>(id) >= tiles.size()) {
    WarnOnce(fmt::format("opened {}", id),
             fmt::format("[TileManager] An opened tile id {} is outside the map's {} tiles.", id, tiles.size()));
    return;
  }
  if (!fightEffect) return;
  engine::Vec3 at = tiles[id]->GetNode()->WorldPosition();
  // Only x and y follow the tile; the marker keeps its own depth.
  fightEffect->SetWorldPosition({at.x, at.y, fightEffect->WorldPosition().z});
  ToggleFightEffect(true);
}

void TileManager::ToggleFightEffect(bool on) {
  if (!fightEffect) return;
  // A closing animation still running would hide the marker at its end, even after it was opened
  // again, so it is stopped first. The picture's fade runs on another object and is stopped
  // separately.
  engine::tween::KillTweensOn(fightEffect);
  engine::SpriteRenderer* picture = FightPicture(fightEffect);
  if (picture) engine::tween::Kill(picture);
  if (on) {
    fightEffect->SetActive(true);
    const GameState* state = CurrentState();
    const std::string me = LocalUserId();
    // The war sound plays unless it is known to be the local player's turn, so the player's own
    // attacks open without it.
    if (!(state && !me.empty() && state->CurrentTurn == me)) feedback::PlaySound("SFX_war");
    fightEffect->transform.localScale = {0, 0, 1};
    if (picture) engine::tween::Fade(picture, 1.0f, 0.2f);
    engine::tween::Scale(fightEffect, 1.0f, 0.4f);
    return;
  }
  feedback::StopSound("SFX_war");
  engine::Node* marker = fightEffect;
  // Closing takes 0.6 seconds: the marker swells to 1.4 in 0.4, then shrinks to 0.2 while its
  // picture fades in 0.2. It is switched off only after that, as an earlier switch would cut the
  // animation short.
  engine::tween::Scale(marker, 1.4f, 0.4f).OnComplete([marker, picture] {
    if (picture) engine::tween::Fade(picture, 0.0f, 0.2f);
    engine::tween::Scale(marker, 0.2f, 0.2f).OnComplete([marker] { marker->SetActive(false); });
  });
}

void TileManager::OnGoldEarned(const GameEarndGold& gold) {
  if (gold.TileID < 0 || static_cast<std::size_t>(gold.TileID) >= tiles.size()) {
    WarnOnce(fmt::format("gold {}", gold.TileID),
             fmt::format("[TileManager] Gold was earned on tile {}, outside the map's {} tiles.", gold.TileID,
                         tiles.size()));
    return;
  }
  tiles[gold.TileID]->HideGoldChest();
}

}  // namespace Tarkamon::scene
