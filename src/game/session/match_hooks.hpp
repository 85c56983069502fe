// How the match code reaches collaborators that live in other parts of the game (sound, floating texts) without
// depending on them. Each hook is set by the collaborator's single instance while it exists (in its creation hook,
// and cleared when it is destroyed), or wired once by the application; an unset hook is skipped, as a call to an
// absent instance would be. The hooks are a part of the current session (engine::SessionParts).
#pragma once

#include <functional>
#include <string>

namespace Tarkamon {

struct MatchHooks {
  // SoundManager.PlayEffect(id, loop, volume, randomPitch, minPitch, maxPitch).
  std::function<void(const std::string& id, bool loop, float volume, bool randomPitch, float minPitch, float maxPitch)>
      PlayEffect;
  // SoundManager.StopEffect(id): stop a running effect by its clip name.
  std::function<void(const std::string& id)> StopEffect;
  // SoundManager.ChangeVolume(soundType, value): "Music" or "SFX", a linear volume.
  std::function<void(const std::string& soundType, float value)> ChangeVolume;
  // HoverTextSpawner.SendHoverText(id): queue a floating text.
  std::function<void(const std::string& id)> SendHoverText;

  static MatchHooks& Current();
  // Unsets every hook in the current session (tests).
  static void Reset();

  // The calls as the match code makes them: nothing happens while the hook is unset.
  static void PlaySound(const std::string& id, float volume = 1);
  static void StopSound(const std::string& id);
  static void SetVolume(const std::string& soundType, float value);
  static void ShowHoverText(const std::string& id);
};

}  // namespace Tarkamon
