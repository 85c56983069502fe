/*
 * Sound and vibration requests go to a replaceable handler when one is set, otherwise to the
 * SoundManager instance or the engine's device functions. Each handler is a function-local static
 * that starts empty, and an empty std::function tests false, which selects the default path.
 */
#include "services/feedback/game_services.hpp"

#include "engine/device/vibration.hpp"
#include "services/media/sound_manager.hpp"

namespace Tarkamon::services {
namespace {

std::function<void(const SfxRequest&)>& SfxHandler() {
  static std::function<void(const SfxRequest&)> handler;
  return handler;
}

std::function<void(int)>& VibrationHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

void PlaySfx(std::string_view clip, float volume, bool randomPitch, float minPitch, float maxPitch) {
  SfxRequest request{std::string(clip), volume, randomPitch, minPitch, maxPitch};
  if (auto& handler = SfxHandler()) {
    handler(request);
    return;
  }
  if (SoundManager* sound = SoundManager::Instance())
    sound->PlayEffect(request.clip, false, volume, randomPitch, minPitch, maxPitch);
}

void SetSfxHandler(std::function<void(const SfxRequest&)> handler) { SfxHandler() = std::move(handler); }

void Vibrate(int milliseconds) {
  if (auto& handler = VibrationHandler())
    handler(milliseconds);
  else
    engine::device::Vibrate(milliseconds);
}

void CancelVibration() {
  // One int parameter serves both vibration requests, so a cancel reaches the handler as 0, just
  // as Vibrate(0) would.
  if (auto& handler = VibrationHandler())
    handler(0);
  else
    engine::device::CancelVibration();
}

void SetVibrationHandler(std::function<void(int)> handler) { VibrationHandler() = std::move(handler); }

}  // namespace Tarkamon::services
