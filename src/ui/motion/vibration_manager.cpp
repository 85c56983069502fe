#include "ui/motion/vibration_manager.hpp"

#include "engine/device/vibration.hpp"

namespace Tarkamon {

void VibrationManager::Vibrate(int milliseconds) {
  if (milliseconds > 0) engine::device::Vibrate(milliseconds);
}

void VibrationManager::Cancel() { engine::device::CancelVibration(); }

}  // namespace Tarkamon
