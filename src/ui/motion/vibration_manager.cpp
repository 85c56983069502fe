#include "ui/motion/vibration_manager.hpp"

#include "services/feedback/game_services.hpp"

namespace Tarkamon {

void VibrationManager::Vibrate(int milliseconds) {
  if (milliseconds > 0) services::Vibrate(milliseconds);
}

void VibrationManager::Cancel() { services::CancelVibration(); }

}  // namespace Tarkamon
