#include "screens/match/panels/panel_services.hpp"

#include "game/dispatch/game.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/camera/camera_shake.hpp"
#include "services/feedback/game_services.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "services/media/sound_manager.hpp"
#include "ui/effects/effect_system.hpp"

namespace Tarkamon::scene::panels {
namespace {

std::function<void(const std::string&)>& SoundHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

std::string LocalUserId() {
  const auto& user = TarkamonClient::User();
  return user ? user->Account.UserId : std::string();
}

bool IsMyTurn() {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  return state && !state->CurrentTurn.empty() && state->CurrentTurn == LocalUserId();
}

void PlaySound(std::string_view clip) {
  if (auto& handler = SoundHandler()) return handler("play " + std::string(clip));
  if (SoundManager* sound = SoundManager::Instance())
    sound->PlayEffect(std::string(clip), false, 1, false, 0.95f, 1.05f);
}

void StopSound(std::string_view clip) {
  if (auto& handler = SoundHandler()) return handler("stop " + std::string(clip));
  if (SoundManager* sound = SoundManager::Instance()) sound->StopEffect(std::string(clip));
}

void SetSoundHandler(std::function<void(const std::string&)> handler) { SoundHandler() = std::move(handler); }

void Vibrate(int milliseconds) { services::Vibrate(milliseconds); }

void AddEffect(const std::string& id) {
  if (EffectSystem* effects = EffectSystem::Instance()) effects->AddEffect(id, 0);
}

void RemoveEffect(const std::string& id) {
  if (EffectSystem* effects = EffectSystem::Instance()) effects->RemoveEffect(id);
}

void ShakeInterface(float duration, float magnitude, float frequency) {
  if (CameraShake* shake = CameraShake::Instance()) shake->TriggerShakeUI(duration, magnitude, frequency);
}

void ShowHoverText(const std::string& id) {
  if (HoverTextSpawner* spawner = HoverTextSpawner::Instance()) spawner->SendHoverText(id);
}

}  // namespace Tarkamon::scene::panels
