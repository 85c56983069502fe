// A sound described for the audio service: the clip, where it is routed and how it plays.
// Authoring: "Audio/Audio Data", default name "NewAudioData".
// Ranges: volume 0…1, pitches 0.1…3, spatial blend 0…1 (0 flat, 1 positional).
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/content/asset.hpp"

namespace Tarkamon {

class AudioData final : public engine::content::Asset {
 public:
  AudioData() { SetName("NewAudioData"); }

  std::shared_ptr<engine::audio::AudioClip> clip;
  engine::audio::MixerGroup* outputGroup = nullptr;
  float volume = 1;
  float pitch = 1;
  bool randomizePitch = false;
  float minPitch = 0.9f;
  float maxPitch = 1.1f;
  bool loop = false;
  float spatialBlend = 1;
  float minDistance = 1;
  float maxDistance = 500;
};

}  // namespace Tarkamon
