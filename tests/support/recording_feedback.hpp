// A feedback service that records every request instead of sounding, vibrating or showing anything. It is installed
// while it lives (the previous one comes back when it goes), so a fixture holds one as a member.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/feedback/feedback.hpp"

namespace testing_support {

class RecordingFeedback final : public Tarkamon::feedback::Feedback {
 public:
  struct Effect {
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool randomPitch = false;
    float minPitch = 0;
    float maxPitch = 0;
  };

  RecordingFeedback() : installation(*this) {}

  // Every request in order: "play <clip>", "stop <clip>", "volume <Master|Music|SFX> <value>", "vibrate <ms>",
  // "cancel vibration", "hover <id>".
  std::vector<std::string> requests;
  std::vector<Effect> effects;      // every PlayEffect with its parameters
  std::vector<std::string> played;  // the clip of every PlayEffect
  std::vector<int> vibrations;      // every Vibrate
  std::vector<std::string> hoverTexts;
  // Also told every request line as it is recorded (a fixture that merges it into its own record).
  std::function<void(const std::string&)> onRequest;

  void Clear();

  void PlayEffect(const std::string& id, bool loop, float volume, bool randomPitch, float minPitch,
                  float maxPitch) override;
  void StopEffect(const std::string& id) override;
  void ChangeVolume(Tarkamon::SoundType soundType, float value) override;
  void Vibrate(int milliseconds) override;
  void CancelVibration() override;
  void SendHoverText(const std::string& id) override;

 private:
  void Record(std::string line);

  Tarkamon::feedback::Installation installation;
};

}  // namespace testing_support
