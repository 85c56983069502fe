#include "engine/audio/audio_clip.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <mutex>
#include <numbers>

#include "engine/audio/audio_system.hpp"
#include "engine/content/content_key.hpp"

namespace engine::audio {
namespace {
// SDL_mixer is not safe for concurrent loads (its decoders are set up lazily on first use), so the loader
// threads decode one clip at a time.
std::mutex decodeMutex;

double LengthOf(const Mix_Chunk* chunk, const DeviceFormat& f) {
  const int frame = f.BytesPerFrame();
  if (!chunk || frame <= 0 || f.frequency <= 0) return 0;
  return static_cast<double>(chunk->alen / static_cast<Uint32>(frame)) / f.frequency;
}
}  // namespace

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk) : chunk(chunk), length(LengthOf(chunk, Format())) {
  SetName(std::move(name));
}

AudioClip::AudioClip(std::string name, std::unique_ptr<unsigned char[]> samples, unsigned int bytes)
    : chunk(Mix_QuickLoad_RAW(samples.get(), bytes)), ownedSamples(std::move(samples)) {
  length = LengthOf(chunk, Format());
  SetName(std::move(name));
}

AudioClip::~AudioClip() {
  // Freeing halts any channel still playing it, so the samples are unused when they go.
  if (chunk) Mix_FreeChunk(chunk);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, const std::string& bytes) {
  if (Format().frequency == 0) throw content::ImportError("the audio device is not open");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) throw content::ImportError(std::string("cannot read the sound: ") + SDL_GetError());
  Mix_Chunk* chunk = nullptr;
  {
    std::lock_guard lock(decodeMutex);
    chunk = Mix_LoadWAV_RW(rw, 1);
  }
  if (!chunk) throw content::ImportError(std::string("not a sound the mixer can decode: ") + Mix_GetError());
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), chunk));
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, double seconds, double hertz) {
  const DeviceFormat f = Format();
  if (f.frequency == 0 || f.format != AUDIO_S16SYS) return nullptr;
  const auto frames = static_cast<unsigned int>(std::max(0.0, seconds) * f.frequency);
  const unsigned int bytes = frames * static_cast<unsigned int>(f.BytesPerFrame());
  std::unique_ptr<unsigned char[]> samples(new unsigned char[bytes > 0 ? bytes : 1]());
  auto* out = reinterpret_cast<Sint16*>(samples.get());
  for (unsigned int i = 0; i < frames; ++i) {
    const double v = hertz > 0 ? 0.25 * std::sin(2 * std::numbers::pi * hertz * i / f.frequency) : 0;
    for (int c = 0; c < f.channels; ++c) out[i * f.channels + c] = static_cast<Sint16>(v * 32767);
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), bytes));
}

std::shared_ptr<content::Asset> ImportAudioClip(content::ImportContext& context) {
  try {
    return AudioClip::Decode(content::StemOf(context.Key()), context.Bytes());
  } catch (const content::ImportError& e) {
    throw content::ImportError(context.Key() + ": " + e.what());
  }
}

}  // namespace engine::audio
