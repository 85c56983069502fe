// A decoded sound, ready for the mixer: samples in the device's format (see audio_system.hpp). Clips are made by the
// content loader from ".mp3", ".wav" and ".ogg" files on a loader thread (one at a time: SDL_mixer does not load
// concurrently), or generated in code. Length() is exact: the decoded sample count over the device rate.
#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.hpp"
#include "engine/content/importers.hpp"

struct Mix_Chunk;

namespace engine::audio {

class AudioClip final : public content::Asset {
 public:
  // Takes ownership of a chunk made by SDL_mixer.
  AudioClip(std::string name, Mix_Chunk* chunk);
  ~AudioClip() override;

  // Decodes a file's bytes. Throws content::ImportError when the mixer is closed or the data is not audio.
  static std::shared_ptr<AudioClip> Decode(std::string name, const std::string& bytes);
  // A sine tone (0 Hz: silence) of the given length, for tests and tools. Null when the mixer is closed.
  static std::shared_ptr<AudioClip> Tone(std::string name, double seconds, double hertz = 440);

  double Length() const { return length; }
  Mix_Chunk* Chunk() const { return chunk; }

 private:
  Mix_Chunk* chunk;
  std::unique_ptr<unsigned char[]> ownedSamples;  // samples of a generated clip
  double length = 0;

  AudioClip(std::string name, std::unique_ptr<unsigned char[]> samples, unsigned int bytes);
};

std::shared_ptr<content::Asset> ImportAudioClip(content::ImportContext& context);

}  // namespace engine::audio
