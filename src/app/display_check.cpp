#include "app/display_check.hpp"

#include <SDL.h>

#include <string_view>

namespace Tarkamon::app {

bool WindowIsOnADisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string_view name(driver);
  return name != "offscreen" && name != "dummy";
}

}  // namespace Tarkamon::app
