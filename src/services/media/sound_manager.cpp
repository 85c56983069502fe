/*
 * Plays effects and music by clip name and keeps the player's music and effects switches in the
 * settings store. PlayEffect and PlayMusic return at once; their routines wait for Get, which
 * loads the clip or shares a load kept in handleCache, and then start a source. Effects get a
 * source of their own, tracked by name in playingEffects, while music reuses one source. The
 * switches work through mixer volumes, so turning one off mutes the sound without stopping it.
 */
#include "services/media/sound_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/async/routine.hpp"
#include "engine/async/waits.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"

namespace Tarkamon {
namespace {
using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::content::LoadHandle;
using engine::content::LoadStatus;

// Erases the entry just when it still holds this handle: while the caller was waiting, another
// request may have put a newer load under the same name.
void Remove(std::map<std::string, LoadHandle>& cache, const std::string& id, const LoadHandle& handle) {
  if (auto it = cache.find(id); it != cache.end() && it->second == handle) cache.erase(it);
}
}  // namespace

std::string_view SoundTypeName(SoundType type) {
  switch (type) {
    case SoundType::Master:
      return "Master";
    case SoundType::Music:
      return "Music";
    case SoundType::SFX:
      return "SFX";
  }
  return "Master";
}

std::string SoundManager::ClipKey(std::string_view id) { return "Assets/Sounds/" + std::string(id) + ".mp3"; }

void SoundManager::OnAwake() {
  engine::audio::Open();
  audioMixer = &engine::audio::MainMixer();
  if (!musicSoruce) {
    musicSoruce = GetNode()->AddChild("Music")->AddComponent<AudioSource>();
    musicSoruce->loop = true;
    musicSoruce->spatialBlend = 0;
    musicSoruce->outputAudioMixerGroup = audioMixer->FindGroup("Music");
  }
  if (!sfxSource) {
    sfxSource = GetNode()->AddChild("SFX")->AddComponent<AudioSource>();
    sfxSource->spatialBlend = 0;
    sfxSource->outputAudioMixerGroup = audioMixer->FindGroup("SFX");
  }
}

void SoundManager::Start() {
  engine::KeyValueStore& store = engine::settings::Current();
  // While this value is 0 or absent, both switches are written as on at every start, replacing
  // what was stored.
  if (store.GetInt("Tuturial", 0) == 0) {
    store.SetString("music", "on");
    store.SetString("sfx", "on");
  }
  // Anything other than exactly "on" counts as off.
  musicToggle = store.GetString("music") == "on";
  ChangeVolume(SoundType::Music, musicToggle ? 1.0f : 0.0f);
  sfxToggle = store.GetString("sfx") == "on";
  ChangeVolume(SoundType::SFX, sfxToggle ? 1.0f : 0.0f);
}

// A value of 0 is raised to 0.0001 and becomes −80 dB; 1 becomes 0 dB. The type's name doubles as
// the mixer parameter.
void SoundManager::ChangeVolume(SoundType soundType, float value) {
  if (!audioMixer) return;
  const float db = 20.0f * std::log10(std::clamp(value, 0.0001f, 1.0f));
  audioMixer->SetFloat(SoundTypeName(soundType), db);
}

// Changes the mixer, the stored setting and the flag together so that they agree, and returns the
// new state.
bool SoundManager::MusicToggle() {
  engine::KeyValueStore& store = engine::settings::Current();
  if (musicToggle) {
    ChangeVolume(SoundType::Music, 0);
    store.SetString("music", "off");
    musicToggle = false;
  } else {
    ChangeVolume(SoundType::Music, 1);
    store.SetString("music", "on");
    musicToggle = true;
  }
  return musicToggle;
}

bool SoundManager::SFXToggle() {
  engine::KeyValueStore& store = engine::settings::Current();
  if (sfxToggle) {
    ChangeVolume(SoundType::SFX, 0);
    store.SetString("sfx", "off");
    sfxToggle = false;
  } else {
    ChangeVolume(SoundType::SFX, 1);
    store.SetString("sfx", "on");
    sfxToggle = true;
  }
  return sfxToggle;
}

void SoundManager::PlayEffect(std::string id, bool loop, float volume, bool randomPitch, float minPitch,
                              float maxPitch) {
  if (id.empty()) return;
  engine::StartRoutine(
      this, [this, id = std::move(id), loop, volume, randomPitch, minPitch, maxPitch]() -> engine::Task<void> {
        std::shared_ptr<AudioClip> clip = co_await Get(id);
        if (!clip) co_return;
        // Done after the load, so an earlier play of this name keeps sounding until its
        // replacement is ready, and goes on if the clip could not be loaded. It leaves one tracked
        // source per name.
        StopEffect(id);
        auto* source = GetNode()->AddComponent<AudioSource>();
        source->outputAudioMixerGroup = sfxSource ? sfxSource->outputAudioMixerGroup : nullptr;
        source->spatialBlend = 0;
        source->clip = clip;
        source->loop = loop;
        source->volume = std::clamp(volume, 0.0f, 1.0f);
        source->pitch = randomPitch ? std::uniform_real_distribution<float>(std::min(minPitch, maxPitch),
                                                                            std::max(minPitch, maxPitch))(random)
                                    : 1.0f;
        source->Play();
        playingEffects[id] = source;
        // A loop stays in playingEffects until StopEffect is called with its name or the name is
        // played again.
        if (loop) co_return;
        // Held weakly because the source may be destroyed during the wait.
        engine::Weak<AudioSource> mine(source);
        co_await engine::WaitSeconds(clip->Length());
        // A newer play of the same name has replaced (and destroyed) this source: leave the newer one alone.
        if (auto it = playingEffects.find(id); mine && it != playingEffects.end() && it->second.Get() == mine.Get()) {
          playingEffects.erase(it);
          engine::Destroy(mine.Get());
        }
      });
}

void SoundManager::StopEffect(const std::string& id) {
  auto it = playingEffects.find(id);
  if (it == playingEffects.end()) return;
  if (AudioSource* source = it->second.Get()) {
    source->Stop();
    engine::Destroy(source);
  }
  playingEffects.erase(it);
}

// Stops the shared sfxSource; the sources PlayEffect creates are ended by the overload that takes
// a name.
void SoundManager::StopEffect() {
  if (sfxSource) sfxSource->Stop();
}

void SoundManager::PlayMusic(std::string id) {
  engine::StartRoutine(this, [this, id = std::move(id)]() -> engine::Task<void> {
    std::shared_ptr<AudioClip> clip = co_await Get(id);
    if (!musicSoruce) co_return;
    // Without a clip the source keeps the one it had, and Play starts that.
    if (clip) musicSoruce->clip = clip;
    musicSoruce->Play();
  });
}

engine::Task<std::shared_ptr<AudioClip>> SoundManager::Get(std::string id) {
  if (auto it = handleCache.find(id); it != handleCache.end()) {
    // A copy, because another routine may erase the map entry while this one waits.
    LoadHandle cached = it->second;
    if (!cached.IsValid() || cached.Status() == LoadStatus::Failed) {
      handleCache.erase(it);
    } else {
      // Another request's load is still running; waiting on it avoids loading the same clip twice.
      if (!cached.IsDone()) {
        try {
          co_await cached.Completion();
        } catch (const std::exception& e) {
          engine::log::Error("Exception loading " + id + ": " + e.what());
          Remove(handleCache, id, cached);
          throw;
        }
      }
      co_return cached.ResultAs<AudioClip>();
    }
  }
  const std::string key = ClipKey(id);
  LoadHandle handle = engine::content::Loader().LoadAssetAsync(key);
  // Stored before the wait, so requests for the same name arriving meanwhile find this load and
  // share it.
  handleCache[id] = handle;
  try {
    co_await handle.Completion();
  } catch (const std::exception& e) {
    engine::log::Error("Exception loading " + id + ": " + e.what());
    Remove(handleCache, id, handle);
    throw;
  }
  if (handle.Status() == LoadStatus::Succeeded) co_return handle.ResultAs<AudioClip>();
  engine::log::Error("Failed to load asset at: " + key);
  // Dropping the failed handle lets the next request for this name try the load again.
  Remove(handleCache, id, handle);
  co_return nullptr;
}

AudioSource* SoundManager::PlayingEffect(const std::string& id) const {
  auto it = playingEffects.find(id);
  return it == playingEffects.end() ? nullptr : it->second.Get();
}

size_t SoundManager::PlayingEffectCount() const {
  size_t n = 0;
  // Entries whose source has been destroyed remain in the map but are not counted.
  for (const auto& [_, source] : playingEffects) n += source.Get() ? 1 : 0;
  return n;
}

}  // namespace Tarkamon
