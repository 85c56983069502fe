#include "app/display_check.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace Tarkamon::app {

bool WindowIsOnADisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string_view name(driver);
  return name != "offscreen" && name != "dummy";
}

bool DisplayConfigured() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
  if (!set("SDL_VIDEODRIVER")) return false;
  const std::string_view driver(std::getenv("SDL_VIDEODRIVER"));
  return driver != "offscreen" && driver != "dummy";
}

}  // namespace Tarkamon::app
