/*
 * Forwards feedback requests to the managers that carry them out, and holds no state of its own.
 * Sound and floating-text requests look their manager up on each call and do nothing when it is
 * null, so callers need not know which managers exist at that moment.
 */
#include "app/services/manager_feedback.hpp"

#include "services/floating_text/hover_text_spawner.hpp"
#include "services/media/sound_manager.hpp"
#include "ui/motion/vibration_manager.hpp"

namespace Tarkamon::app {

void ManagerFeedback::PlayEffect(const std::string& id, bool loop, float volume, bool randomPitch, float minPitch,
                                 float maxPitch) {
  if (SoundManager* sound = SoundManager::Instance())
    sound->PlayEffect(id, loop, volume, randomPitch, minPitch, maxPitch);
}

void ManagerFeedback::StopEffect(const std::string& id) {
  if (SoundManager* sound = SoundManager::Instance()) sound->StopEffect(id);
}

void ManagerFeedback::ChangeVolume(SoundType soundType, float value) {
  if (SoundManager* sound = SoundManager::Instance()) sound->ChangeVolume(soundType, value);
}

// Vibration goes through static calls, so there is no instance to test first.
void ManagerFeedback::Vibrate(int milliseconds) { VibrationManager::Vibrate(milliseconds); }

void ManagerFeedback::CancelVibration() { VibrationManager::Cancel(); }

void ManagerFeedback::SendHoverText(const std::string& id) {
  if (HoverTextSpawner* spawner = HoverTextSpawner::Instance()) spawner->SendHoverText(id);
}

}  // namespace Tarkamon::app
