#include "engine/device/vibration.hpp"

#include "engine/log/log.hpp"

namespace engine::device {

void Vibrate(int milliseconds) { log::Debug("[Device] Vibrate {} ms (no vibrator on this device)", milliseconds); }

void CancelVibration() { log::Debug("[Device] Vibration cancelled (no vibrator on this device)"); }

}  // namespace engine::device
