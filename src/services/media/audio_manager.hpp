// The general-purpose audio service: music tracks with crossfades between two sources, and effects from a pool of
// reusable sources, described by AudioData. It is a scene's single instance; no game code calls it, scene controls
// do.
//
// Music: every PlayMusic/StopMusic raises the generation number activeFadeRoutineId, and a fade in progress only
// touches the sources while the generation is still its own, so a newer call takes over cleanly. A non-looping
// track is watched each frame; when it has stopped (and is not paused) currentMusicData is cleared.
// Effects: at most sfxPoolMaxSize play at once (a further PlaySfx is refused with a warning and returns null); each
// plays at its data's volume and is returned to the pool after its clip's length ÷ pitch in real time, or
// maxSfxLifetime for loops and clips without length. activeSfx is guarded by sfxLock in every operation that reads or
// changes it. In development builds a sweeper reclaims effects older than maxSfxLifetime every sfxSweeperInterval
// seconds. Volumes: Set*Volume clamp to 0…1 and write 20 × log10(max(v, 0.0001)) dB to the mixer parameter.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/async/routine.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/single_instance.hpp"
#include "services/media/audio_data.hpp"

namespace engine {
class Node;
}

namespace Tarkamon {

struct SfxTrackingData {
  engine::RoutineHandle releaseRoutine;
  std::shared_ptr<AudioData> audioData;
  double startTime = 0;                             // real time since start-up
  engine::Weak<engine::audio::AudioSource> source;  // a source under a destroyed parent goes with it
};

struct SfxPlaybackInfo {
  engine::Node* parent = nullptr;
  std::optional<engine::Vec3> worldPosition;
};

class AudioManager : public engine::Singleton<AudioManager> {
 public:
  engine::audio::AudioMixer* audioMixer = nullptr;
  std::string masterVolumeParam = "MasterVolume";
  std::string musicVolumeParam = "MusicVolume";
  std::string sfxVolumeParam = "SFXVolume";
  engine::audio::AudioSource* musicSourceA = nullptr;
  engine::audio::AudioSource* musicSourceB = nullptr;
  engine::audio::AudioSource* sfxSourceTemplate = nullptr;
  int sfxPoolDefaultCapacity = 20;
  int sfxPoolMaxSize = 40;
  float maxSfxLifetime = 60;
  float sfxSweeperInterval = 15;
  // On in development builds; a scene (or a test of a release build) may switch it before the service's Start.
  bool sfxSweeperEnabled = SweeperInThisBuild();

  // --- Music
  void PlayMusic(std::shared_ptr<AudioData> musicData, bool crossfade = true, float fadeDuration = 1);
  void StopMusic(bool fadeOut = true, float fadeDuration = 1);
  void PauseMusic();
  void ResumeMusic();

  // --- Effects: each returns the playing source, or null.
  engine::audio::AudioSource* PlaySfx(std::shared_ptr<AudioData> sfxData, engine::Vec3 position);
  engine::audio::AudioSource* PlaySfx(std::shared_ptr<AudioData> sfxData, engine::Node* parent);
  engine::audio::AudioSource* PlaySfx(std::shared_ptr<AudioData> sfxData);
  void StopSfx(engine::audio::AudioSource* source);
  void StopAllSfx();

  // --- Volumes
  void SetMasterVolume(float volume);
  void SetMusicVolume(float volume);
  void SetSfxVolume(float volume);
  float GetMasterVolume() const;
  float GetMusicVolume() const;
  float GetSfxVolume() const;
  static float LinearToDecibels(float linear);
  static float DecibelsToLinear(float db);

  // --- State, for scene controls and tests
  engine::audio::AudioSource* PrimaryMusicSource() const { return primaryMusicSource; }
  const std::shared_ptr<AudioData>& CurrentMusicData() const { return currentMusicData; }
  bool IsMusicPaused() const { return isMusicPaused; }
  int ActiveFadeRoutineId() const { return activeFadeRoutineId; }
  size_t PlayingSfxCount() const;
  size_t IdleSfxSources() const { return idleSources.size(); }
  static bool SweeperInThisBuild();

 protected:
  void OnAwake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::audio::AudioSource* PlaySfxInternal(std::shared_ptr<AudioData> data, SfxPlaybackInfo info);
  void ApplyAudioData(const AudioData& data, engine::audio::AudioSource& source);
  void StopSfxLocked(engine::audio::AudioSource* source);
  void ReleaseAllForTeardown();
  engine::audio::AudioSource* TakeSource();
  void ReturnSource(engine::audio::AudioSource* source);
  void StartCompletionWatcher();
  void WriteVolume(const std::string& parameter, float volume);
  float ReadVolume(const std::string& parameter) const;

  engine::audio::AudioSource* primaryMusicSource = nullptr;
  std::shared_ptr<AudioData> currentMusicData;
  bool isMusicPaused = false;
  float targetMusicVolume = 1;
  int activeFadeRoutineId = 0;
  engine::RoutineHandle musicCompletionWatcher;
  std::vector<engine::Weak<engine::audio::AudioSource>> idleSources;  // the pool
  std::map<engine::audio::AudioSource*, SfxTrackingData> activeSfx;
  mutable std::recursive_mutex sfxLock;
  engine::RoutineHandle sweeper;
  std::mt19937 random{std::random_device{}()};
};

}  // namespace Tarkamon
