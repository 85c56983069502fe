// What the match panels ask of the rest of the game besides feedback (sound, vibration and floating texts go
// through services/feedback), in one place: the local player's id and "my turn", the currency effects and the
// interface shake. Each effect is skipped when its service is absent from the scene.
#pragma once

#include <string>

namespace Tarkamon::scene::panels {

// TarkamonClient.User.Account.UserId; empty without a signed-in player.
std::string LocalUserId();
// The dispatcher's current state names the local player as the one whose turn it is.
bool IsMyTurn();

void AddEffect(const std::string& id);     // EffectSystem.AddEffect(id, 0)
void RemoveEffect(const std::string& id);  // EffectSystem.RemoveEffect(id)
void ShakeInterface(float duration, float magnitude, float frequency);

}  // namespace Tarkamon::scene::panels
