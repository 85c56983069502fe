// The audio device, through SDL2_mixer. Open() starts SDL's audio and the mixer (44.1 kHz, 16-bit, stereo) and
// registers the clip importers (".mp3", ".wav", ".ogg") with the content loader; when no real device can be opened
// it falls back to SDL's "dummy" driver, so the game runs silently but identically without sound hardware (tests
// and headless runs set SDL_AUDIODRIVER=dummy themselves). Mixer channels are handed to sources one each and grow on
// demand. Main thread only, except Format() (read by the loader threads that decode clips).
#pragma once

#include <cstdint>
#include <string>

namespace engine::audio {

struct DeviceFormat {
  int frequency = 0;
  std::uint16_t format = 0;  // SDL audio format
  int channels = 0;
  int BytesPerFrame() const;
};

// True when the mixer is open (now or already). Logs why when it is not.
bool Open();
void Close();
bool IsOpen();
// The opened device's format; zeroes when closed.
DeviceFormat Format();
// The SDL audio driver in use ("dummy", "pulseaudio", ...); empty when closed.
std::string DriverName();

// --- Channels (used by AudioSource)
// A free mixer channel, owned until ReleaseChannel; -1 when the mixer is closed.
int AcquireChannel();
// Halts the channel and gives it back.
void ReleaseChannel(int channel);
int ChannelsInUse();

}  // namespace engine::audio
