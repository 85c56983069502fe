/*
 * Collects what the panels show of the two players, from the signed-in user, the dispatcher's
 * state, the visual cache and the session's matched player. Nothing is stored here, so callers get
 * the values of the moment and must ask again after a change. Missing data comes back as an empty
 * string, 0 or a null template.
 */
#include "screens/match/panels/panel_visuals.hpp"

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/content/template.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/panels/panel_services.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"

namespace Tarkamon::scene::panels {
namespace {

int ScoreOf(const std::string& id) {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  if (!state || id.empty()) return 0;
  return ValueFor(state->Scores, id).value_or(0);
}

// Tiles held in the current state: by the local player (mine) or by anyone else (theirs).
int TilesHeld(bool mine) {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  const std::string me = LocalUserId();
  // With an empty local id, each owned tile would count as the other side's.
  if (!state || me.empty()) return 0;
  int count = 0;
  // Comparing the ownership test with `mine` serves both sides: with owners a, b, b and one empty,
  // and a as the local id, true gives 1 and false gives 2.
  for (const auto& tile : state->Tiles)
    if (!tile.PlayerId.empty() && (tile.PlayerId == me) == mine) ++count;
  return count;
}

}  // namespace

std::optional<std::int32_t> ValueFor(const std::optional<std::map<std::string, std::int32_t>>& values,
                                     const std::string& id) {
  if (!values) return std::nullopt;
  auto it = values->find(id);
  if (it == values->end()) return std::nullopt;
  return it->second;
}

const MatchedPlayer* Opponent() {
  const GameSession* session = GameSession::Instance();
  return session ? session->MatchedPlayer() : nullptr;
}

std::string LocalDisplayName() {
  const auto& user = TarkamonClient::User();
  return user ? user->Profile.DisplayName : std::string();
}

int LocalOverallScore() {
  const auto& user = TarkamonClient::User();
  return user ? user->Stats.Score : 0;
}

int LocalMatchScore() { return ScoreOf(LocalUserId()); }

int OpponentMatchScore() {
  const MatchedPlayer* opponent = Opponent();
  return opponent ? ScoreOf(opponent->UserID) : 0;
}

int LocalTileCount() { return TilesHeld(true); }
int OpponentTileCount() { return TilesHeld(false); }

std::string TileCountText(int tiles) { return RTLNumberFormatter::Format(tiles) + " خانه"; }

void PlaceItem(engine::Node* point, const TemplatePtr& item) {
  if (!point) return;
  // The old child is looked up before the new one is added; on an empty point the reverse order
  // would destroy the new instance. A null item still removes the placeholder.
  if (engine::Node* placeholder = point->GetChild(0)) engine::Destroy(placeholder);
  if (item) item->Instantiate(point);
}

TemplatePtr LocalFlag() { return PlayerVisualCache::Flag() ? PlayerVisualCache::Flag()->Template : nullptr; }
TemplatePtr LocalFlagBase() {
  return PlayerVisualCache::FlagBase() ? PlayerVisualCache::FlagBase()->Template : nullptr;
}
TemplatePtr OpponentFlag() {
  const MatchedPlayer* o = Opponent();
  return o && o->FlagSO ? o->FlagSO->Template : nullptr;
}
TemplatePtr OpponentFlagBase() {
  const MatchedPlayer* o = Opponent();
  return o && o->FlagBaseSO ? o->FlagBaseSO->Template : nullptr;
}

}  // namespace Tarkamon::scene::panels
