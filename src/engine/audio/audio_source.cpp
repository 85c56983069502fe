#include "engine/audio/audio_source.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/node.hpp"
#include "engine/time/clock.hpp"

namespace engine::audio {

// A pitched copy of a clip's samples, played in place of the clip.
struct AudioSource::Resampled {
  std::vector<Sint16> samples;
  Mix_Chunk* chunk = nullptr;
  ~Resampled() {
    if (chunk) Mix_FreeChunk(chunk);  // the channel is halted first; the samples are ours
  }
};

namespace {
double Now() { return engine::Clock().Now(); }

// Linear interpolation between neighbouring frames; 16-bit samples only (the device format Open() asks for).
std::unique_ptr<std::vector<Sint16>> Resample(const Mix_Chunk* chunk, float pitch, const DeviceFormat& f) {
  if (f.format != AUDIO_S16SYS || f.channels <= 0 || pitch <= 0) return nullptr;
  const auto* in = reinterpret_cast<const Sint16*>(chunk->abuf);
  const size_t channels = static_cast<size_t>(f.channels);
  const size_t framesIn = chunk->alen / (2 * channels);
  if (framesIn < 2) return nullptr;
  const auto framesOut = static_cast<size_t>(static_cast<double>(framesIn) / pitch);
  auto out = std::make_unique<std::vector<Sint16>>(framesOut * channels);
  for (size_t i = 0; i < framesOut; ++i) {
    const double pos = static_cast<double>(i) * pitch;
    const size_t a = std::min(static_cast<size_t>(pos), framesIn - 1);
    const size_t b = std::min(a + 1, framesIn - 1);
    const double t = pos - static_cast<double>(a);
    for (size_t c = 0; c < channels; ++c)
      (*out)[i * channels + c] = static_cast<Sint16>(in[a * channels + c] * (1 - t) + in[b * channels + c] * t);
  }
  return out;
}
}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() { ReleaseChannel(); }

void AudioSource::Play() {
  Stop();
  started = true;
  paused = false;
  startClock = Now();
  playingPitch = std::clamp(pitch, 0.01f, 3.0f);
  if (!clip || !clip->Chunk()) return;
  Mix_Chunk* chunk = clip->Chunk();
  if (std::fabs(playingPitch - 1) > 0.001f) {
    if (auto samples = Resample(chunk, playingPitch, Format())) {
      resampled = std::make_unique<Resampled>();
      resampled->samples = std::move(*samples);
      resampled->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(resampled->samples.data()),
                                           static_cast<Uint32>(resampled->samples.size() * sizeof(Sint16)));
      if (resampled->chunk) chunk = resampled->chunk;
    }
  }
  channel = AcquireChannel();
  if (channel < 0) return;
  Mix_Volume(channel, 0);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    ReleaseChannel();
    return;
  }
  ApplyGain();
}

void AudioSource::Stop() {
  started = false;
  paused = false;
  ReleaseChannel();
}

void AudioSource::Pause() {
  if (!started || paused) return;
  paused = true;
  pausedClock = Now();
  if (channel >= 0) Mix_Pause(channel);
}

void AudioSource::UnPause() {
  if (!started || !paused) return;
  paused = false;
  startClock += Now() - pausedClock;
  if (channel >= 0) Mix_Resume(channel);
}

double AudioSource::Elapsed() const {
  if (!started) return 0;
  return ((paused ? pausedClock : Now()) - startClock) * playingPitch;
}

bool AudioSource::PastEnd() const {
  if (!started || loop) return false;
  return !clip || Elapsed() >= clip->Length();
}

bool AudioSource::IsPlaying() const { return started && !paused && !PastEnd(); }

double AudioSource::Time() const {
  if (!started || !clip || clip->Length() <= 0) return 0;
  double t = Elapsed();
  return loop ? std::fmod(t, clip->Length()) : std::min(t, clip->Length());
}

void AudioSource::CopySettingsFrom(const AudioSource& other) {
  clip = other.clip;
  outputAudioMixerGroup = other.outputAudioMixerGroup;
  volume = other.volume;
  pitch = other.pitch;
  loop = other.loop;
  spatialBlend = other.spatialBlend;
  minDistance = other.minDistance;
  maxDistance = other.maxDistance;
}

float AudioSource::ComputeGain() const {
  float gain = std::clamp(volume, 0.0f, 1.0f);
  if (outputAudioMixerGroup) gain *= outputAudioMixerGroup->Mixer().Gain(outputAudioMixerGroup);
  if (spatialBlend > 0) {
    if (AudioListener* listener = AudioListener::Current()) {
      const float d = (GetNode()->WorldPosition() - listener->GetNode()->WorldPosition()).Length();
      const float lo = std::max(minDistance, 0.0001f);
      const float dist = std::clamp(d, lo, std::max(maxDistance, lo));
      const float falloff = lo / dist;
      gain *= 1 - std::clamp(spatialBlend, 0.0f, 1.0f) * (1 - falloff);
    }
  }
  return std::clamp(gain, 0.0f, 1.0f);
}

void AudioSource::ApplyGain() {
  lastGain = ComputeGain();
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(lastGain * MIX_MAX_VOLUME)));
}

void AudioSource::Update() {
  if (!started) return;
  if (PastEnd()) {
    Stop();
    return;
  }
  ApplyGain();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ReleaseChannel() {
  if (channel >= 0) audio::ReleaseChannel(channel);
  channel = -1;
  resampled.reset();
}

namespace {
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}
}  // namespace

AudioListener* AudioListener::Current() { return Listeners().empty() ? nullptr : Listeners().front(); }
void AudioListener::OnEnable() { Listeners().push_back(this); }
void AudioListener::OnDisable() { std::erase(Listeners(), this); }

}  // namespace engine::audio
