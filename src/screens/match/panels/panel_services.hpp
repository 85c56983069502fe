// What the match panels ask of the rest of the game for effect only, in one place: the local player's id and "my
// turn", the match sounds (through SoundManager, which applies the stored music and effect switches), vibration,
// the currency effects and the interface shake. Each is skipped when its service is absent from the scene. Tests
// replace the sound handler to see every play and stop.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Tarkamon::scene::panels {

// TarkamonClient.User.Account.UserId; empty without a signed-in player.
std::string LocalUserId();
// The dispatcher's current state names the local player as the one whose turn it is.
bool IsMyTurn();

// Match sound effects: once, not looped, volume 1, no pitch variation.
void PlaySound(std::string_view clip);
void StopSound(std::string_view clip);
// Records "play <clip>" / "stop <clip>" instead of sounding (tests); an empty handler restores the sound manager.
void SetSoundHandler(std::function<void(const std::string& what)> handler);

void Vibrate(int milliseconds);
void AddEffect(const std::string& id);     // EffectSystem.AddEffect(id, 0)
void RemoveEffect(const std::string& id);  // EffectSystem.RemoveEffect(id)
void ShakeInterface(float duration, float magnitude, float frequency);
void ShowHoverText(const std::string& id);

}  // namespace Tarkamon::scene::panels
