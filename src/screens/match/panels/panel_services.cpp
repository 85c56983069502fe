/*
 * Gives the panels the local player, the turn, the currency effects and the shake, looking each
 * service up anew on every call rather than keeping a pointer.
 */
#include "screens/match/panels/panel_services.hpp"

#include "game/dispatch/game.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/camera/camera_shake.hpp"
#include "ui/effects/effect_system.hpp"

namespace Tarkamon::scene::panels {

std::string LocalUserId() {
  const auto& user = TarkamonClient::User();
  return user ? user->Account.UserId : std::string();
}

bool IsMyTurn() {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  // Without a signed-in player LocalUserId is empty too, so an empty CurrentTurn would compare
  // equal and count as the local player's turn.
  return state && !state->CurrentTurn.empty() && state->CurrentTurn == LocalUserId();
}

void AddEffect(const std::string& id) {
  if (EffectSystem* effects = EffectSystem::Instance()) effects->AddEffect(id, 0);
}

void RemoveEffect(const std::string& id) {
  if (EffectSystem* effects = EffectSystem::Instance()) effects->RemoveEffect(id);
}

void ShakeInterface(float duration, float magnitude, float frequency) {
  if (CameraShake* shake = CameraShake::Instance()) shake->TriggerShakeUI(duration, magnitude, frequency);
}

}  // namespace Tarkamon::scene::panels
