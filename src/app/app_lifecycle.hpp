// A persistent component of the application that writes the application's pause, focus and quit to the log, so
// a run's log shows that OnApplicationQuit reached the components.
#pragma once

#include "engine/core/component.hpp"

namespace Tarkamon::app {

class AppLifecycle : public engine::Component {
 protected:
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
};

}  // namespace Tarkamon::app
