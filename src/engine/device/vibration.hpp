// Short vibration. A desktop has no vibrator: the request is written to the debug log and nothing else happens.
#pragma once

namespace engine::device {

void Vibrate(int milliseconds);
void CancelVibration();

}  // namespace engine::device
