// The few game services the interface kit calls for effect only, behind one seam each so the kit works (and is
// tested) whether or not the service exists in a scene:
// - PlaySfx: a sound effect by clip name through SoundManager's single instance; nothing when there is none.
// - Vibrate / CancelVibration: the device's vibrator (a debug line on desktops).
// Tests replace a handler to see the requests; passing an empty handler restores the default.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Tarkamon::services {

struct SfxRequest {
  std::string clip;
  float volume = 1;
  bool randomPitch = false;
  float minPitch = 0.95f;
  float maxPitch = 1.05f;
};

void PlaySfx(std::string_view clip, float volume = 1, bool randomPitch = false, float minPitch = 0.95f,
             float maxPitch = 1.05f);
void SetSfxHandler(std::function<void(const SfxRequest&)> handler);

void Vibrate(int milliseconds);
void CancelVibration();
void SetVibrationHandler(std::function<void(int milliseconds)> handler);  // 0: cancel

}  // namespace Tarkamon::services
