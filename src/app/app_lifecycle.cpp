#include "app/app_lifecycle.hpp"

#include "engine/log/log.hpp"

namespace Tarkamon::app {

void AppLifecycle::OnApplicationPause(bool paused) {
  engine::log::Info(paused ? "Application paused" : "Application resumed");
}

void AppLifecycle::OnApplicationFocus(bool focused) {
  engine::log::Info(focused ? "Application focus gained" : "Application focus lost");
}

void AppLifecycle::OnApplicationQuit() { engine::log::Info("Application quit: OnApplicationQuit delivered"); }

}  // namespace Tarkamon::app
