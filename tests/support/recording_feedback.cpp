#include "support/recording_feedback.hpp"

#include <fmt/format.h>

namespace testing_support {

void RecordingFeedback::Clear() {
  requests.clear();
  effects.clear();
  played.clear();
  vibrations.clear();
  hoverTexts.clear();
}

void RecordingFeedback::Record(std::string line) {
  requests.push_back(line);
  if (onRequest) onRequest(line);
}

void RecordingFeedback::PlayEffect(const std::string& id, bool loop, float volume, bool randomPitch, float minPitch,
                                   float maxPitch) {
  effects.push_back({id, loop, volume, randomPitch, minPitch, maxPitch});
  played.push_back(id);
  Record("play " + id);
}

void RecordingFeedback::StopEffect(const std::string& id) { Record("stop " + id); }

void RecordingFeedback::ChangeVolume(Tarkamon::SoundType soundType, float value) {
  const char* name = soundType == Tarkamon::SoundType::Music ? "Music"
                     : soundType == Tarkamon::SoundType::SFX ? "SFX"
                                                             : "Master";
  Record(fmt::format("volume {} {}", name, value));
}

void RecordingFeedback::Vibrate(int milliseconds) {
  vibrations.push_back(milliseconds);
  Record(fmt::format("vibrate {}", milliseconds));
}

void RecordingFeedback::CancelVibration() { Record("cancel vibration"); }

void RecordingFeedback::SendHoverText(const std::string& id) {
  hoverTexts.push_back(id);
  Record("hover " + id);
}

}  // namespace testing_support
