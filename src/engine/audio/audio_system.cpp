#include "engine/audio/audio_system.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/content/importers.hpp"
#include "engine/log/log.hpp"

namespace engine::audio {
namespace {
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kInitialMixChannels = 32;

std::mutex formatMutex;
DeviceFormat format;
bool open = false;
std::vector<bool> owned;  // per mixer channel, main thread only

bool TryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning("[Audio] SDL audio could not start: {}", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkSize) != 0) {
    log::Warning("[Audio] The mixer could not open the {} device: {}",
                 SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "audio", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}
}  // namespace

int DeviceFormat::BytesPerFrame() const { return (SDL_AUDIO_BITSIZE(format) / 8) * channels; }

bool Open() {
  if (open) return true;
  // Decoders of compressed formats; WAV needs none. Missing ones only limit what loads.
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  bool ok = TryOpen();
  if (!ok) {
    log::Warning("[Audio] Falling back to the silent dummy audio driver");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ok = TryOpen();
  }
  if (!ok) {
    log::Error("[Audio] No audio device could be opened; sounds will not load");
    return false;
  }
  DeviceFormat f;
  Mix_QuerySpec(&f.frequency, &f.format, &f.channels);
  {
    std::lock_guard lock(formatMutex);
    format = f;
  }
  Mix_AllocateChannels(kInitialMixChannels);
  owned.assign(kInitialMixChannels, false);
  open = true;
  for (const char* ext : {".mp3", ".wav", ".ogg"}) content::RegisterImporter(ext, ImportAudioClip);
  log::Debug("[Audio] Opened on the {} driver: {} Hz, {} channels", DriverName(), f.frequency, f.channels);
  return true;
}

void Close() {
  if (!open) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open = false;
  owned.clear();
  std::lock_guard lock(formatMutex);
  format = {};
}

bool IsOpen() { return open; }

DeviceFormat Format() {
  std::lock_guard lock(formatMutex);
  return format;
}

std::string DriverName() {
  if (!open) return {};
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

int AcquireChannel() {
  if (!open) return -1;
  for (size_t i = 0; i < owned.size(); ++i)
    if (!owned[i]) {
      owned[i] = true;
      return static_cast<int>(i);
    }
  const int first = static_cast<int>(owned.size());
  Mix_AllocateChannels(first * 2);
  owned.resize(static_cast<size_t>(first) * 2, false);
  owned[first] = true;
  return first;
}

void ReleaseChannel(int channel) {
  if (!open || channel < 0 || channel >= static_cast<int>(owned.size())) return;
  Mix_HaltChannel(channel);
  owned[channel] = false;
}

int ChannelsInUse() {
  int n = 0;
  for (bool b : owned) n += b ? 1 : 0;
  return n;
}

}  // namespace engine::audio
