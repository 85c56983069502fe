// Device vibration for short haptic cues (25 ms for a wrong answer, a found match, a tapped package; 120 ms at a turn
// change). Only phones vibrate; elsewhere both calls do nothing beyond the device service's debug line. The game
// asks for vibration through the feedback service, whose application implementation calls these.
#pragma once

namespace Tarkamon {

class VibrationManager {
 public:
  static void Vibrate(int milliseconds);
  static void Cancel();
};
}  // namespace Tarkamon
