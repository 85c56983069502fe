// The game's feedback made of its managers, each reached through its single instance: SoundManager for effects and
// volumes, VibrationManager for the device's vibrator, HoverTextSpawner for floating texts. A request to a manager
// that does not exist in the running scenes is skipped.
#pragma once

#include "services/feedback/feedback.hpp"

namespace Tarkamon::app {

class ManagerFeedback final : public feedback::Feedback {
 public:
  void PlayEffect(const std::string& id, bool loop, float volume, bool randomPitch, float minPitch,
                  float maxPitch) override;
  void StopEffect(const std::string& id) override;
  void ChangeVolume(SoundType soundType, float value) override;
  void Vibrate(int milliseconds) override;
  void CancelVibration() override;
  void SendHoverText(const std::string& id) override;
};

}  // namespace Tarkamon::app
