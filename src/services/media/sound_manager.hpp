// Every sound of the game, a persistent single instance that lives across scenes.
//
// - PlayEffect(id, ...): plays the clip "Assets/Sounds/<id>.mp3", loading it once on first use; at most one running
//   effect per clip name (a new play of a name stops the old one), so StopEffect(id) stops it by name. A
//   non-looping effect's source is destroyed when its clip has played (game time), unless a newer play of the same
//   name has replaced it.
// - The two player switches, music and effects, are stored as "on"/"off" under "music" and "sfx" and applied as
//   the mixer parameters "Music" and "SFX" (ChangeVolume: 20 × log10(clamp(v, 0.0001, 1)) dB, so 0 is −80 dB).
//   While the stored "Tuturial" is 0 every start turns both on.
// - Clip loads (Get) follow the content catalogue's scheme with their own cache by clip name: a load in flight is
//   joined, a failed one logs "Failed to load asset at: " + key and is dropped, a released one logs
//   "Exception loading " + id + ": " + message and raises.
// When it awakes it opens the audio device (engine/audio) and, unless a scene set them, makes its music source
// (child "Music", looping, group "Music") and effect template source (child "SFX", group "SFX"). The game reaches
// its effects and volumes through the feedback service (services/feedback). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/async/task.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/content/load_handle.hpp"
#include "engine/core/object.hpp"
#include "engine/core/single_instance.hpp"
#include "services/feedback/sound_type.hpp"

namespace Tarkamon {

// The mixer parameter of a type: "Master", "Music", "SFX".
std::string_view SoundTypeName(SoundType type);

class SoundManager : public engine::PersistentSingleton<SoundManager> {
 public:
  engine::audio::AudioMixer* audioMixer = nullptr;
  engine::audio::AudioSource* musicSoruce = nullptr;
  engine::audio::AudioSource* sfxSource = nullptr;
  bool musicToggle = true;
  bool sfxToggle = true;

  void PlayEffect(std::string id, bool loop = false, float volume = 1, bool randomPitch = false, float minPitch = 0.95f,
                  float maxPitch = 1.05f);
  void StopEffect(const std::string& id);
  void StopEffect();
  void PlayMusic(std::string id);
  void ChangeVolume(SoundType soundType, float value);
  bool MusicToggle();
  bool SFXToggle();
  // The clip named id, loaded once; null when it has no content.
  engine::Task<std::shared_ptr<engine::audio::AudioClip>> Get(std::string id);

  static std::string ClipKey(std::string_view id);
  // The running effect of a clip name, or null.
  engine::audio::AudioSource* PlayingEffect(const std::string& id) const;
  size_t PlayingEffectCount() const;

 protected:
  void OnAwake() override;
  void Start() override;

 private:
  std::map<std::string, engine::Weak<engine::audio::AudioSource>> playingEffects;
  std::map<std::string, engine::content::LoadHandle> handleCache;
  std::mt19937 random{std::random_device{}()};
};

}  // namespace Tarkamon
