/*
 * Turns one tile's record into pictures, and a tap into an opened question. SetData stores the
 * record, places the castle on the first fill and picks the overlay by comparing the owner with
 * the local user. Fog depends on both the overlay state and whether the topic icon is shown, so
 * SetState and ShowTopicImage each end in UpdateFog. Whether the tile may be attacked is decided
 * outside and stored by SetAttackable; OnPointerClick reads it together with the turn at the
 * moment of the tap.
 */
#include "screens/match/map/tile.hpp"

#include <algorithm>

#include "content/catalogue/item_assets.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/content/template.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/bot.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/map/sprite_bounds.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

std::string LocalUserId() {
  const auto& user = TarkamonClient::User();
  return user ? user->Account.UserId : std::string();
}

// A missing user id counts as not my turn; otherwise it would match a state whose CurrentTurn is
// empty too.
bool IsMyTurn() {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  const std::string me = LocalUserId();
  return state && !me.empty() && state->CurrentTurn == me;
}

// Sizes an icon's node so its picture is `width` world units wide, whatever its pixel size.
void FitIcon(engine::SpriteRenderer* renderer, float width) {
  if (!renderer || !renderer->sprite || renderer->sprite->Missing()) return;
  // The width at scale 1: a picture 128 pixels wide at 100 pixels per unit is 1.28 units, so a
  // wanted width of 0.36 gives a scale of about 0.28.
  const float native = renderer->sprite->PixelSize().x / renderer->sprite->pixelsPerUnit;
  if (native <= 0) return;
  const float s = width / native;
  renderer->GetNode()->transform.localScale = {s, s, 1};
}

// Every picture of a placed castle draws above the tile it stands on.
void RaiseSorting(engine::Node* node, int order) {
  // Parts already above the given order keep their own; the ones below are all lifted to the same
  // order.
  for (auto* renderer : node->GetComponentsInChildren<engine::SpriteRenderer>(true))
    renderer->sortingOrder = std::max(renderer->sortingOrder, order);
}

}  // namespace

void Tile::SetData(std::int32_t id, const std::optional<Tarkamon::Question>& question, const std::string& playerId,
                   engine::SpritePtr topicImage, engine::SpritePtr difficultyLevelImage) {
  ID = id;
  Question = question;
  PlayerId = playerId;
  // A null picture clears the icon; FitIcon then returns early and the node keeps its last scale.
  if (TopicImage) {
    TopicImage->sprite = std::move(topicImage);
    FitIcon(TopicImage, iconWidth);
  }
  if (DifficultyLevelImage) {
    DifficultyLevelImage->sprite = std::move(difficultyLevelImage);
    FitIcon(DifficultyLevelImage, iconWidth * 0.7f);
  }
  // Later fills skip this, so a new state does not build the castle again.
  if (isCastleTile && !castleImageLoaded) {
    PlaceCastle(playerId);
    castleImageLoaded = true;
  }
  const std::string me = LocalUserId();
  // The empty check keeps a free tile from matching a missing user id. Without a local user, a
  // tile that has an owner shows as "Enemy".
  SetState(!me.empty() && playerId == me ? "Player" : playerId.empty() ? "None" : "Enemy");
  if (const GameSession* session = GameSession::Instance())
    if (const MatchedPlayer* opponent = session->MatchedPlayer(); opponent && opponent->IsBot)
      if (Bot* bot = Bot::Instance()) bot->Init(this, opponent->UserID);
}

// The tile's first child is the castle's anchor, and the anchor's first child is the castle
// itself. With no owner or no castle template the anchor is left as it was.
void Tile::PlaceCastle(const std::string& playerId) {
  if (playerId.empty()) return;
  engine::Node* point = GetNode()->GetChild(0);
  if (!point) return;
  std::shared_ptr<const engine::content::Template> castle;
  if (playerId == LocalUserId()) {
    if (PlayerVisualCache::Castle()) castle = PlayerVisualCache::Castle()->Template;
  } else if (const GameSession* session = GameSession::Instance()) {
    if (const MatchedPlayer* opponent = session->MatchedPlayer(); opponent && opponent->CastleSO)
      castle = opponent->CastleSO->Template;
  }
  if (!castle) return;
  if (engine::Node* old = point->GetChild(0)) engine::Engine::Current().DestroyImmediate(old);
  engine::Node* instance = castle->Instantiate(point);
  if (!instance) return;
  // Index 0 is where the next call looks for the castle to replace.
  instance->SetParent(point, 0);
  instance->transform.localPosition = {0, 0, 0};
  // A castle picture is drawn at the tile's width whatever its own size.
  if (auto* renderer = instance->GetComponentInChildren<engine::SpriteRenderer>(true)) {
    WorldBounds bounds;
    // An overlay without a picture cannot be measured; the tile then counts as 1 unit wide.
    const float tileWidth = tileStateImage && SpriteWorldBounds(*tileStateImage, bounds) ? bounds.Size().x : 1.0f;
    WorldBounds own;
    if (SpriteWorldBounds(*renderer, own) && own.Size().x > 0) {
      // The castle takes 72% of the tile's width: with a tile of 1.5 units and a castle of 3, the
      // scale is 1.5 × 0.72 / 3 = 0.36.
      const float s = tileWidth * 0.72f / own.Size().x;
      instance->transform.localScale = {s, s, 1};
    }
  }
  RaiseSorting(instance, tileStateImage ? tileStateImage->sortingOrder + 3 : 3);
}

// An unknown name leaves the overlay, the stored state and the fog unchanged.
void Tile::SetState(const std::string& state) {
  if (state == "None") {
    if (tileStateImage) tileStateImage->sprite = nullptr;
  } else if (state == "Player") {
    if (tileStateImage) tileStateImage->sprite = PlayerTile;
  } else if (state == "Enemy") {
    if (tileStateImage) tileStateImage->sprite = EnemyTile;
  } else {
    engine::log::Warning("Unknown tile state: " + state);
    return;
  }
  currentState = state;
  UpdateFog();
}

void Tile::SetAttackable(bool canAttack) {
  isAttackable = canAttack;
  if (SelectSprite) SelectSprite->SetActive(canAttack);
}

// The flag is kept even when the tile has no topic icon, because the fog is worked out from it and
// not from the icon's node.
void Tile::ShowTopicImage(bool show) {
  topicShown = show;
  if (TopicImage) TopicImage->GetNode()->SetActive(show);
  UpdateFog();
}

void Tile::ShowDifficultyImage(bool show) {
  if (DifficultyLevelImage) DifficultyLevelImage->GetNode()->SetActive(show);
}

void Tile::UpdateFog() {
  // A free tile whose icons are hidden lies beyond the player's vision; owned tiles always show their owner.
  fogged = !topicShown && currentState == "None";
  if (FogImage) FogImage->SetActive(fogged);
  // When the overlay is this very renderer it is not switched off, as that would hide the tile
  // itself. The swap to the fogged picture needs both pictures; with one missing, only FogImage
  // shows the fog.
  if (auto* own = GetNode()->GetComponent<engine::SpriteRenderer>()) {
    if (FoggedTile && GroundTile) own->sprite = fogged ? FoggedTile : GroundTile;
    // An owner's overlay covers the whole tile: the ground under it need not be drawn.
    if (tileStateImage && tileStateImage != own) own->SetEnabled(currentState == "None" || !tileStateImage->sprite);
  }
}

// Fades to clear over one second; the chest's node stays active.
void Tile::HideGoldChest() {
  if (!GoldChest) return;
  engine::tween::Fade(GoldChest, 0.0f, 1.0f);
}

void Tile::ToggleActivation() {
  IsActive = !IsActive;
  UpdateTileAppearance();
}

// The tint is on the tile's own picture, so it does not show while UpdateFog has that picture
// switched off under an owner's overlay.
void Tile::UpdateTileAppearance() {
  if (auto* own = GetNode()->GetComponent<engine::SpriteRenderer>())
    own->color = IsActive ? engine::Color{0, 1, 0, 1} : engine::Color{1, 1, 1, 1};
}

void Tile::OnPointerClick(engine::PointerEventData&) {
  // Once the match has ended the map takes no more attacks: a question opened now would lie over the result.
  if (const GameManager* manager = GameManager::Instance(); manager && manager->isGameend) return;
  // Taps in the opponent's turn and on the player's own tiles are ignored silently; only a tile
  // out of reach gets the refusal below.
  if (!IsMyTurn() || PlayerId == LocalUserId()) return;
  if (!isAttackable) {
    RefuseTap();
    return;
  }
  engine::log::Info("Tile {} clicked.", ID);
  if (UiController* controller = UiController::Instance()) {
    controller->OpenView<Game_QuestionPanel>();
    if (auto* panel = controller->GetPanel<Game_QuestionPanel>()) panel->LoadQuestion(this);
  }
  // The id sent is the tile's index in TileManager's list, which SetTileData assigned.
  GameServerAction::OpenedQuestion(ID);
  if (Question) MatchAnalytics::OpenQuestion(*Question);
}

void Tile::RefuseTap() {
  // The tile says no the way a wrong answer does: a short shake and the error sound, and nothing is sent.
  engine::Node* node = GetNode();
  // An earlier shake has to end before the position is read: taken in mid-shake, the rest position
  // would be off and repeated taps would make the tile drift.
  engine::tween::KillTweensOn(node, true);
  const engine::Vec3 rest = node->transform.localPosition;
  // The weak handle covers a node destroyed during the 0.3 seconds of the shake; the callback then
  // does nothing.
  engine::tween::ShakePosition(node, 0.3f, {0.08f, 0, 0}, 20)
      .OnComplete([weak = engine::Weak<engine::Node>(node), rest] {
        if (engine::Node* n = weak.Get()) n->transform.localPosition = rest;
      });
  feedback::PlaySound("SFX_error", 0.6f);
}

}  // namespace Tarkamon::scene
