/*
 * Plays one music track that alternates between two fixed sources, and sound effects on sources
 * taken from a pool. A music call updates the shared state (current track, pause flag, generation
 * number), then either switches the sound at once or starts a routine that fades it frame by
 * frame. An effect goes from TakeSource through ApplyAudioData into activeSfx, and its release
 * routine later sends it back through StopSfxLocked to ReturnSource. OnAwake has to supply the
 * music sources before Start silences them and picks the primary one.
 */
#include "services/media/audio_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/async/task.hpp"
#include "engine/async/waits.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"

namespace Tarkamon {
namespace {
using engine::audio::AudioSource;

// A zero or negative duration counts as finished, so such a fade completes on its first pass.
// Otherwise 0.5 s of a 2 s fade gives 0.25.
float Progress(double t, double d) { return d <= 0 ? 1.0f : static_cast<float>(std::clamp(t / d, 0.0, 1.0)); }
}  // namespace

// The answer depends on how this source file is compiled, not on the file that includes the
// header, whose default for sfxSweeperEnabled calls it.
bool AudioManager::SweeperInThisBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// The floor keeps log10 away from 0, so silence becomes −80 dB; 0.5 gives about −6 dB.
float AudioManager::LinearToDecibels(float linear) { return 20.0f * std::log10(std::max(linear, 0.0001f)); }
float AudioManager::DecibelsToLinear(float db) { return std::pow(10.0f, db / 20.0f); }

// --- Start-up

void AudioManager::OnAwake() {
  engine::audio::Open();
  if (!audioMixer) audioMixer = &engine::audio::MainMixer();
  auto make = [this](const char* name, const char* group) {
    auto* s = GetNode()->AddChild(name)->AddComponent<AudioSource>();
    s->outputAudioMixerGroup = audioMixer->FindGroup(group);
    s->spatialBlend = 0;
    return s;
  };
  if (!musicSourceA) musicSourceA = make("MusicSourceA", "Music");
  if (!musicSourceB) musicSourceB = make("MusicSourceB", "Music");
  if (!sfxSourceTemplate) {
    engine::Node* node = GetNode()->AddChild("SfxSourceTemplate");
    sfxSourceTemplate = node->AddComponent<AudioSource>();
    sfxSourceTemplate->outputAudioMixerGroup = audioMixer->FindGroup("SFX");
    node->SetActive(false);
  }
}

void AudioManager::Start() {
  if (sfxPoolMaxSize < sfxPoolDefaultCapacity) {
    engine::log::Warning("SFX Pool Max Size should be greater than or equal to Default Capacity. Adjusting Max Size.");
    sfxPoolMaxSize = sfxPoolDefaultCapacity;
  }
  for (AudioSource* s : {musicSourceA, musicSourceB}) {
    s->volume = 0;
    s->Stop();
  }
  primaryMusicSource = musicSourceA;
  // This reserves room in the list and creates no sources; TakeSource makes them on demand. The
  // max keeps a negative capacity from turning into a huge size_t.
  idleSources.reserve(static_cast<size_t>(std::max(sfxPoolDefaultCapacity, 0)));
  float db = 0;
  // The music volume starts from what the mixer holds, so −20 dB becomes 0.1; if the parameter
  // cannot be read it stays as it was.
  if (audioMixer && audioMixer->GetFloat(musicVolumeParam, db)) targetMusicVolume = DecibelsToLinear(db);
  if (sfxSweeperEnabled && sfxSweeperInterval > 0) {
    sweeper = engine::StartRoutine(this, [this]() -> engine::Task<void> {
      for (;;) {
        co_await engine::WaitRealSeconds(sfxSweeperInterval);
        // Taken after the wait and released at the end of the pass, so the lock is not held while
        // the routine is suspended.
        std::lock_guard lock(sfxLock);
        const double now = engine::Time::RealtimeSinceStartup();
        // Overdue sources are gathered first because StopSfxLocked erases from activeSfx, which
        // would invalidate the iterator of the loop below.
        std::vector<AudioSource*> overdue;
        for (auto& [source, data] : activeSfx)
          if (now - data.startTime > maxSfxLifetime) overdue.push_back(source);
        for (AudioSource* source : overdue) {
          const auto& data = activeSfx[source];
          std::string clipName = data.audioData && data.audioData->clip ? data.audioData->clip->Name() : "";
          engine::log::Warning("AudioManager Sweeper: Reclaiming overdue SFX source for clip '" + clipName + "'.");
          StopSfxLocked(source);
        }
      }
    });
  }
}

// The release routines stop with the component, so the effects they would have returned are stopped here. The tree
// is being walked now: sources are not moved, only stopped (those under other parents are destroyed at the end of
// the frame).
void AudioManager::ReleaseAllForTeardown() {
  std::lock_guard lock(sfxLock);
  for (auto& [_, data] : activeSfx) {
    engine::StopRoutine(data.releaseRoutine);
    AudioSource* source = data.source.Get();
    if (!source) continue;
    source->Stop();
    source->clip = nullptr;
    if (source->GetNode()->Parent() == GetNode())
      idleSources.push_back(source);
    else
      engine::Destroy(source->GetNode());
  }
  activeSfx.clear();
}

void AudioManager::OnDisable() { ReleaseAllForTeardown(); }

void AudioManager::OnDestroy() { ReleaseAllForTeardown(); }

// Leaves the volume to the callers: music multiplies it by targetMusicVolume, effects clamp it to
// 0…1. A missing group is warned about and still assigned as null.
void AudioManager::ApplyAudioData(const AudioData& data, AudioSource& source) {
  if (!data.outputGroup) engine::log::Warning("AudioData '" + data.Name() + "' is missing an Output AudioMixerGroup.");
  source.clip = data.clip;
  source.outputAudioMixerGroup = data.outputGroup;
  source.loop = data.loop;
  source.spatialBlend = data.spatialBlend;
  source.minDistance = data.minDistance;
  source.maxDistance = data.maxDistance;
  // The bounds are sorted because uniform_real_distribution requires the lower one first; 1.1 and
  // 0.9 still draw from 0.9 to 1.1.
  if (data.randomizePitch)
    source.pitch = std::uniform_real_distribution<float>(std::min(data.minPitch, data.maxPitch),
                                                         std::max(data.minPitch, data.maxPitch))(random);
  else
    source.pitch = data.pitch;
}

// --- Music

void AudioManager::PlayMusic(std::shared_ptr<AudioData> musicData, bool crossfade, float fadeDuration) {
  if (!musicData || !musicData->clip) {
    engine::log::Warning("PlayMusic was called with null AudioData or a null clip.");
    return;
  }
  // The previous track's watcher polls whichever source is primary, so if left running it would go
  // on to follow the new track, even a looping one.
  engine::StopRoutine(musicCompletionWatcher);
  currentMusicData = musicData;
  isMusicPaused = false;
  const int generation = ++activeFadeRoutineId;

  if (crossfade && primaryMusicSource->IsPlaying()) {
    engine::StartRoutine(this, [this, musicData, fadeDuration, generation]() -> engine::Task<void> {
      AudioSource* oldSource = primaryMusicSource;
      AudioSource* newSource = oldSource == musicSourceA ? musicSourceB : musicSourceA;
      // The roles swap as the fade begins, so pausing, volume changes and the completion watcher
      // act on the incoming track from here on.
      primaryMusicSource = newSource;
      ApplyAudioData(*musicData, *newSource);
      newSource->volume = 0;
      newSource->Play();
      const double start = engine::Time::UnscaledTime();
      for (;;) {
        const double t = engine::Time::UnscaledTime() - start;
        const float k = Progress(t, fadeDuration);
        // Checked after the wait and before a volume is written, so an outdated fade does not
        // overwrite what the newer call has set.
        if (activeFadeRoutineId != generation) co_return;
        // targetMusicVolume is read again on each pass, so a SetMusicVolume during the fade moves
        // its goal. With target 0.5, track volume 0.8 and k 0.25 this gives 0.1.
        newSource->volume = targetMusicVolume * musicData->volume * k;
        // Works on the volume already reduced, so it falls faster than a straight line: with k at
        // 0.25, 0.5 and 0.75, a volume of 1 goes to 0.75, 0.375 and about 0.09.
        oldSource->volume -= k * oldSource->volume;
        if (t >= fadeDuration) {
          newSource->volume = targetMusicVolume * musicData->volume;
          oldSource->volume = 0;
          oldSource->Stop();
          co_return;
        }
        co_await engine::NextFrame();
      }
    });
  } else {
    primaryMusicSource->Stop();
    ApplyAudioData(*musicData, *primaryMusicSource);
    primaryMusicSource->volume = targetMusicVolume * musicData->volume;
    primaryMusicSource->Play();
  }
  // Started last, when a source is already playing; otherwise the watcher would see silence and
  // clear currentMusicData at once.
  if (!musicData->loop) StartCompletionWatcher();
}

// The pause flag keeps the loop waiting while PauseMusic holds the track, so a pause is not
// mistaken for the end.
void AudioManager::StartCompletionWatcher() {
  musicCompletionWatcher = engine::StartRoutine(this, [this]() -> engine::Task<void> {
    while (primaryMusicSource->IsPlaying() || isMusicPaused) co_await engine::NextFrame();
    currentMusicData = nullptr;
  });
}

void AudioManager::StopMusic(bool fadeOut, float fadeDuration) {
  engine::StopRoutine(musicCompletionWatcher);
  currentMusicData = nullptr;
  const int generation = ++activeFadeRoutineId;
  isMusicPaused = false;
  if (fadeOut && primaryMusicSource->IsPlaying()) {
    engine::StartRoutine(this, [this, fadeDuration, generation]() -> engine::Task<void> {
      AudioSource* source = primaryMusicSource;
      // Fading from the current volume avoids a jump when a fade-in was cut short: from 0.8, a
      // quarter of the way gives 0.6.
      const float startVolume = source->volume;
      const double start = engine::Time::UnscaledTime();
      for (;;) {
        const double t = engine::Time::UnscaledTime() - start;
        if (activeFadeRoutineId != generation) co_return;
        source->volume = startVolume * (1 - Progress(t, fadeDuration));
        if (t >= fadeDuration) {
          source->Stop();
          co_return;
        }
        co_await engine::NextFrame();
      }
    });
  } else {
    // Both are stopped because a crossfade may have the two sounding together.
    musicSourceA->Stop();
    musicSourceB->Stop();
  }
}

void AudioManager::PauseMusic() {
  if (primaryMusicSource && primaryMusicSource->IsPlaying() && !isMusicPaused) {
    primaryMusicSource->Pause();
    isMusicPaused = true;
  }
}

void AudioManager::ResumeMusic() {
  if (primaryMusicSource && isMusicPaused && currentMusicData) {
    primaryMusicSource->UnPause();
    isMusicPaused = false;
  }
}

// --- Effects

AudioSource* AudioManager::TakeSource() {
  // The most recently returned source is used first, and entries whose source has been destroyed
  // are dropped on the way.
  while (!idleSources.empty()) {
    engine::Weak<AudioSource> weak = idleSources.back();
    idleSources.pop_back();
    if (AudioSource* s = weak.Get()) {
      s->GetNode()->SetActive(true);
      return s;
    }
  }
  auto* source = GetNode()->AddChild("SfxSource")->AddComponent<AudioSource>();
  if (sfxSourceTemplate) source->CopySettingsFrom(*sfxSourceTemplate);
  return source;
}

void AudioManager::ReturnSource(AudioSource* source) {
  source->Stop();
  source->clip = nullptr;
  engine::Node* node = source->GetNode();
  if (static_cast<int>(idleSources.size()) >= sfxPoolMaxSize) {
    engine::Destroy(node);
    return;
  }
  // Moved back under this node so that the pooled source does not disappear with the parent it
  // played under.
  if (node->Parent() != GetNode()) node->SetParent(GetNode());
  node->SetActive(false);
  idleSources.push_back(source);
}

AudioSource* AudioManager::PlaySfx(std::shared_ptr<AudioData> sfxData, engine::Vec3 position) {
  return PlaySfxInternal(std::move(sfxData), {nullptr, position});
}
AudioSource* AudioManager::PlaySfx(std::shared_ptr<AudioData> sfxData, engine::Node* parent) {
  return PlaySfxInternal(std::move(sfxData), {parent, std::nullopt});
}
AudioSource* AudioManager::PlaySfx(std::shared_ptr<AudioData> sfxData) {
  return PlaySfxInternal(std::move(sfxData), {});
}

AudioSource* AudioManager::PlaySfxInternal(std::shared_ptr<AudioData> data, SfxPlaybackInfo info) {
  if (!data || !data->clip) {
    engine::log::Warning("PlaySfx was called with null AudioData or a null clip.");
    return nullptr;
  }
  std::lock_guard lock(sfxLock);
  // Effects whose source went with a destroyed parent no longer count.
  for (auto it = activeSfx.begin(); it != activeSfx.end();) {
    if (!it->second.source) {
      // The routine holds the raw address of the destroyed source. A new source could be given the
      // same address, and the old routine would then stop the wrong effect.
      engine::StopRoutine(it->second.releaseRoutine);
      it = activeSfx.erase(it);
    } else {
      ++it;
    }
  }
  if (static_cast<int>(activeSfx.size()) >= sfxPoolMaxSize) {
    engine::log::Warning("SFX pool is full (max: {}). Could not play '{}'.", sfxPoolMaxSize, data->Name());
    return nullptr;
  }
  AudioSource* source = TakeSource();
  engine::Node* node = source->GetNode();
  engine::Node* parent = info.parent ? info.parent : GetNode();
  // The parent is set before the position because the local position below is relative to it.
  if (node->Parent() != parent) node->SetParent(parent);
  if (info.worldPosition)
    node->SetWorldPosition(*info.worldPosition);
  else
    node->transform.localPosition = {};
  ApplyAudioData(*data, *source);
  source->volume = std::clamp(data->volume, 0.0f, 1.0f);
  source->Play();

  // A 3 s clip at pitch 1.5 is released after 2 s, at pitch 0.5 after 6 s.
  double wait = data->clip->Length();
  if (data->loop || wait <= 0)
    wait = maxSfxLifetime;
  else if (source->pitch > 0)
    wait /= source->pitch;  // a slowed-down effect plays longer than its clip
  SfxTrackingData tracking;
  tracking.audioData = data;
  tracking.startTime = engine::Time::RealtimeSinceStartup();
  tracking.source = source;
  // The entry must exist before the routine starts, since StopSfx finds the source through
  // activeSfx.
  activeSfx[source] = tracking;
  activeSfx[source].releaseRoutine = engine::StartRoutine(this, [this, source, wait]() -> engine::Task<void> {
    co_await engine::WaitRealSeconds(wait);
    StopSfx(source);
  });
  return source;
}

void AudioManager::StopSfx(AudioSource* source) {
  std::lock_guard lock(sfxLock);
  StopSfxLocked(source);
}

// The caller holds sfxLock. An untracked source is ignored, so a second stop of an effect already
// released does nothing.
void AudioManager::StopSfxLocked(AudioSource* source) {
  auto it = activeSfx.find(source);
  if (it == activeSfx.end()) return;
  // Moved out before the erase destroys the entry, because the routine handle and the weak source
  // are still needed below.
  SfxTrackingData data = std::move(it->second);
  activeSfx.erase(it);
  engine::StopRoutine(data.releaseRoutine);
  if (AudioSource* alive = data.source.Get()) ReturnSource(alive);
}

void AudioManager::StopAllSfx() {
  std::lock_guard lock(sfxLock);
  std::vector<AudioSource*> all;
  for (auto& [source, _] : activeSfx) all.push_back(source);
  for (AudioSource* source : all) StopSfxLocked(source);
  activeSfx.clear();
}

size_t AudioManager::PlayingSfxCount() const {
  std::lock_guard lock(sfxLock);
  return activeSfx.size();
}

// --- Volumes

void AudioManager::WriteVolume(const std::string& parameter, float volume) {
  if (!audioMixer) return;
  audioMixer->SetFloat(parameter, LinearToDecibels(volume));
}

// Reports full volume when there is no mixer or the parameter cannot be read.
float AudioManager::ReadVolume(const std::string& parameter) const {
  float db = 0;
  if (!audioMixer || !audioMixer->GetFloat(parameter, db)) return 1;
  return DecibelsToLinear(db);
}

void AudioManager::SetMasterVolume(float volume) { WriteVolume(masterVolumeParam, std::clamp(volume, 0.0f, 1.0f)); }
void AudioManager::SetSfxVolume(float volume) { WriteVolume(sfxVolumeParam, std::clamp(volume, 0.0f, 1.0f)); }

void AudioManager::SetMusicVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  WriteVolume(musicVolumeParam, volume);
  targetMusicVolume = volume;
  if (currentMusicData && primaryMusicSource) primaryMusicSource->volume = targetMusicVolume * currentMusicData->volume;
}

float AudioManager::GetMasterVolume() const { return ReadVolume(masterVolumeParam); }
// Returns the remembered target, set by Start and SetMusicVolume, while the other two getters
// convert the mixer's current value.
float AudioManager::GetMusicVolume() const { return targetMusicVolume; }
float AudioManager::GetSfxVolume() const { return ReadVolume(sfxVolumeParam); }

}  // namespace Tarkamon
