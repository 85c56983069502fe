// A player of one clip on a node, routed to a mixer group.
//
// Play() starts the clip from its beginning on a mixer channel of its own (a clip with pitch ≠ 1 is played from a
// resampled copy, so it is faster and higher, or slower and lower). The playing state is kept on the engine's
// clock (real time, virtual in tests), not read back from the sound device: a non-looping source stops by itself
// once Length ÷ pitch has passed, and IsPlaying() says so at once. Each frame the channel's volume is set to
// volume × the group's gain × the distance factor. Disabling or destroying the source stops it.
//
// Distance: with spatialBlend > 0 and an AudioListener in the scene, the volume falls off as minDistance ÷ distance
// beyond minDistance (no further beyond maxDistance), blended with the flat volume by spatialBlend.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/component.hpp"

namespace engine::audio {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  MixerGroup* outputAudioMixerGroup = nullptr;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;

  void Play();
  void Stop();
  void Pause();
  void UnPause();

  // Started, not paused, and (looping or) not past its end.
  bool IsPlaying() const;
  bool IsPaused() const { return started && paused; }
  // Seconds into the clip (at the clip's own rate).
  double Time() const;
  // The mixer channel in use, -1 when none (stopped, or the device is closed).
  int Channel() const { return channel; }
  // The volume last given to the channel, 0…1.
  float EffectiveVolume() const { return lastGain; }

  // Copies the settings (not the playing state) of another source.
  void CopySettingsFrom(const AudioSource& other);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  struct Resampled;
  double Elapsed() const;
  bool PastEnd() const;
  float ComputeGain() const;
  void ApplyGain();
  void ReleaseChannel();

  bool started = false;
  bool paused = false;
  double startClock = 0;   // clock reading at Play, moved forward by pauses
  double pausedClock = 0;  // clock reading at Pause
  float playingPitch = 1;
  int channel = -1;
  float lastGain = 0;
  std::unique_ptr<Resampled> resampled;
};

// Where the sound is heard from (on the camera). The first active one counts.
class AudioListener : public Component {
 public:
  static AudioListener* Current();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::audio
