// The one way the game asks for feedback it only wants for its effect: sound effects by clip name, their volume,
// device vibration and floating texts by id. The application installs one implementation for the whole run (the
// sound manager, the vibration service and the floating-text spawner); tests install a fake that records the
// requests. With none installed every call is skipped, as a call to an absent instance would be.
#pragma once

#include <string>
#include <string_view>

#include "services/feedback/sound_type.hpp"

namespace Tarkamon::feedback {

class Feedback {
 public:
  virtual ~Feedback() = default;
  // SoundManager.PlayEffect(id, loop, volume, randomPitch, minPitch, maxPitch).
  virtual void PlayEffect(const std::string& id, bool loop, float volume, bool randomPitch, float minPitch,
                          float maxPitch) = 0;
  // SoundManager.StopEffect(id): stops a running effect by its clip name.
  virtual void StopEffect(const std::string& id) = 0;
  // SoundManager.ChangeVolume(soundType, value), a linear volume.
  virtual void ChangeVolume(SoundType soundType, float value) = 0;
  // VibrationManager.Vibrate(milliseconds) / Cancel().
  virtual void Vibrate(int milliseconds) = 0;
  virtual void CancelVibration() = 0;
  // HoverTextSpawner.SendHoverText(id): queues a floating text.
  virtual void SendHoverText(const std::string& id) = 0;
};

// The installed implementation, or null.
Feedback* Current();
// Installs an implementation for the rest of the run (the application, once); null removes it.
void Install(Feedback* feedback);

// Installs an implementation while it lives and puts the previous one back when it ends (tests).
class Installation {
 public:
  explicit Installation(Feedback& feedback);
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

 private:
  Feedback* previous;
};

// The calls as the game makes them. A sound effect plays once, unlooped, with the game's pitch range.
void PlaySound(std::string_view clip, float volume = 1, bool randomPitch = false, float minPitch = 0.95f,
               float maxPitch = 1.05f);
void StopSound(std::string_view clip);
void SetVolume(SoundType soundType, float value);
void Vibrate(int milliseconds);
void CancelVibration();
void ShowHoverText(std::string_view id);

}  // namespace Tarkamon::feedback
