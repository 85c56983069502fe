#include "screens/match/game_manager.hpp"

#include "engine/analytics/primary_service.hpp"
#include "engine/async/routine.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/bot.hpp"
#include "screens/match/camera/camera_controller.hpp"
#include "screens/match/map/map_framing.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_intro_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

std::string LocalUserId() {
  const auto& user = TarkamonClient::User();
  return user ? user->Account.UserId : std::string();
}

CameraController* MapCameraController() {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->GetComponent<CameraController>() : nullptr;
}

void SetCameraControl(bool enabled) {
  if (CameraController* controller = MapCameraController()) controller->SetEnabled(enabled);
}

// The camera is the scripted one from now on: the start framing steps aside.
void StopFraming() {
  if (engine::Camera* camera = engine::Camera::Main())
    if (auto* framing = camera->GetComponent<MapFraming>()) framing->SetEnabled(false);
}

bool CloudShown(const CloudAnim* clouds) { return clouds && clouds->GetNode()->ActiveSelf(); }

void ShowClouds(CloudAnim* clouds, bool show) {
  if (clouds) clouds->GetNode()->SetActive(show);
}

engine::tween::Tween CameraSize(engine::Camera* camera, float size, float duration) {
  return engine::tween::ToMember(camera, &engine::Camera::orthographicSize, size, duration)
      .SetEase(engine::tween::Ease::OutQuad);
}

}  // namespace

void GameManager::OnEnable() { TrySubscribe(); }

void GameManager::TrySubscribe() {
  Game* game = Game::Instance();
  if (!game || _isSubscribed) return;
  if (!tileManager) tileManager = GetComponent<TileManager>();
  stateUpdated = game->SubscribeToGameState(this, &GameManager::OnGameStateUpdated);
  // After the map's own handler, so the map exists before the bar fills its tiles; only for states that arrive
  // from now on, as the bar's own subscription covers the one held.
  barState = game->OnGameStateUpdated.Connect(this, &GameManager::HandStateToPlayersBar);
  gameStarted = game->OnGameStarted.Connect(this, &GameManager::OnGameStarted);
  gameEnded = game->OnGameEnd.Connect(this, &GameManager::OnGameEnd);
  _isSubscribed = true;
}

void GameManager::OnDisable() {
  Game* game = Game::Instance();
  if (!game || !_isSubscribed) return;
  stateUpdated.Release();
  barState.Release();
  gameStarted.Release();
  gameEnded.Release();
  rewardReceived.Release();
  rewardSubscribed = false;
  _isSubscribed = false;
}

void GameManager::Start() {
  ShowClouds(cloudParent, true);
  TrySubscribe();
  if (Game* game = Game::Instance(); game && !rewardSubscribed) {
    rewardReceived = game->OnEndGameRewardReceived.Connect(this, &GameManager::OnEndGameRewardReceived);
    rewardSubscribed = true;
  }
  tileManager = GetComponent<TileManager>();
  engine::StartRoutine(this, [](GameManager* self) -> engine::Task<void> {
    co_await engine::WaitSeconds(0.2);
    co_await self->PlayIntro();
  }(this));
}

void GameManager::OnGameStateUpdated(const GameState&) {
  if (tileManager) tileManager->LoadMapTile();
}

void GameManager::HandStateToPlayersBar(const GameState& state) {
  // The players bar hears every state, also while it is closed.
  if (UiController* controller = UiController::Instance())
    if (auto* bar = controller->GetPanel<Game_ProfilesPanel>()) bar->HandleGameStateUpdated(state);
}

engine::Task<void> GameManager::PlayIntro() {
  Game* game = Game::Instance();
  if (!game || !game->GameState()) co_await GameServerAction::SyncState();
  const GameSession* session = GameSession::Instance();
  const MatchedPlayer* opponent = session ? session->MatchedPlayer() : nullptr;
  UiController* controller = UiController::Instance();
  if (opponent && opponent->IsReconnect) {
    engine::log::Info("[GameManager] Back in a running match against {}: no intro", opponent->DisplayName);
    ShowClouds(cloudParent, false);
    GameServerAction::Ready();
    if (controller) controller->OpenView<Game_ProfilesPanel>();
    StopFraming();
    SetCameraControl(true);
    if (Bot* bot = Bot::Instance()) bot->ReconnectBot();
    co_return;
  }
  ShowClouds(cloudParent, true);
  SetCameraControl(false);
  if (controller)
    if (auto* intro = controller->GetPanel<Game_IntroPanel>()) intro->Intro();
}

void GameManager::OnGameStarted(const std::string&) {
  if (CloudShown(cloudParent)) cloudParent->StartCloud();
  if (waitOtherPlayer) engine::tween::Fade(waitOtherPlayer, 0.0f, 0.5f);
  feedback::PlaySound("SFX_Cloud");
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  MapFraming* framing = camera->GetComponent<MapFraming>();
  // The state that started the match may have loaded the map this very frame: frame it once more before the flight.
  if (framing) framing->Frame();
  StopFraming();
  engine::Vec3 target = camera->GetNode()->WorldPosition();
  float size = 3.5f;
  if (framing && framing->Framed()) {
    // The flight ends on the whole map, both castles and every column in the free area: closer in, around the
    // player's first tile, the enemy castle lay under the players bar and the edge columns were cut off.
    target = {framing->Centre().x, framing->Centre().y, target.z};
    size = framing->FitSize();
  } else if (const Tile* first = tileManager ? tileManager->GetPlayerTiles() : nullptr) {
    target = first->GetNode()->WorldPosition();
  }
  CameraSize(camera, size, 2);
  engine::tween::Move(camera->GetNode(), {target.x, target.y, -5}, 2)
      .SetEase(engine::tween::Ease::OutQuad)
      .OnComplete([size] {
        SetCameraControl(true);
        // The player takes over the view the flight ended on, rather than gliding in to the controller's own zoom.
        if (CameraController* controller = MapCameraController()) controller->targetZoom = size;
      });
}

void GameManager::OnEndGameRewardReceived(const EndGameReward& reward, bool) { playerReward = reward; }

void GameManager::OnGameEnd(const GameEndModel& model) {
  isGameend = true;
  ShowClouds(cloudParent, false);
  SetCameraControl(false);
  feedback::StopSound("SFX_clocktick");
  feedback::StopSound("SFX_Cloud");
  engine::Camera* camera = engine::Camera::Main();
  engine::Weak<GameManager> self(this);
  auto finish = [self, model] {
    if (GameManager* manager = self.Get()) manager->ShowResult(model);
  };
  if (!camera) {
    finish();
    return;
  }
  StopFraming();
  engine::tween::KillTweensOn(camera->GetNode());
  engine::tween::Kill(camera);
  CameraSize(camera, 6, 3).OnComplete(finish);
}

void GameManager::ShowResult(const GameEndModel& model) {
  UiController* controller = UiController::Instance();
  // A question opened in the last second of the match never gets its verdict: the pop-ups close so the result
  // is not hidden under one.
  if (controller) controller->OpenView<Game_EndPanel>(nullptr, true);
  Game_EndPanel* panel = controller ? controller->GetPanel<Game_EndPanel>() : nullptr;
  if (model.Winners.size() > 1) {
    if (panel) panel->Play("draw", playerReward);
    return;
  }
  if (model.Winners.empty()) {
    engine::log::Warning("No winners found in gameEndModel.");
    return;
  }
  const std::string me = LocalUserId();
  const bool won = !me.empty() && model.Winners.front() == me;
  const std::string rarity =
      playerReward && !playerReward->RewardRarity.empty() ? playerReward->RewardRarity : "Unknown";
  engine::analytics::PrimaryService::Instance().DesignEvent(
      "player_game_state", {{"state", std::string(won ? "won" : "lost")}, {"reward", rarity}, {"user_id", me}});
  if (panel) panel->Play(won ? "win" : "lose", playerReward);
}

engine::SpritePtr GameManager::GetRewardSprite(const std::string& rewardType) const {
  if (rewardType == "base") return baseRewardSprite;
  if (rewardType == "good") return goodRewardSprite;
  if (rewardType == "rare") return rareRewardSprite;
  return nullptr;
}

}  // namespace Tarkamon::scene
