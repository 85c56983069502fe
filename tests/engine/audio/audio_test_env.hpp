// Every audio test runs on SDL's silent dummy driver, opened once for the test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_system.hpp"

namespace audio_test {

inline void OpenDummyAudio() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(engine::audio::Open());
}

}  // namespace audio_test
