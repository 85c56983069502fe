#include "ui/art/art_style.hpp"

#include <fmt/format.h>

#include "ui/art/art.hpp"

namespace Tarkamon::art::style {

engine::Color Mix(engine::Color c, engine::Color other, float t) {
  return {c.r + (other.r - c.r) * t, c.g + (other.g - c.g) * t, c.b + (other.b - c.b) * t, c.a};
}

engine::Color Lighter(engine::Color c, float t) { return Mix(c, {1, 1, 1, 1}, t); }

engine::Color Darker(engine::Color c, float t) { return Mix(c, {0, 0, 0, 1}, t); }

std::string Body(std::string_view id, engine::Color c, float lit, float dark) {
  return fmt::format(R"(<linearGradient id="{}" x1="0.15" y1="0" x2="0.85" y2="1"><stop offset="0" )"
                     R"(stop-color="{}"/><stop offset="0.45" stop-color="{}"/><stop offset="1" stop-color="{}"/>)"
                     R"(</linearGradient>)",
                     id, Hex(Lighter(c, lit)), Hex(c), Hex(Darker(c, dark)));
}

std::string Round(std::string_view id, engine::Color c, float lit, float dark) {
  return fmt::format(R"(<radialGradient id="{}" cx="0.36" cy="0.3" r="0.78"><stop offset="0" stop-color="{}"/>)"
                     R"(<stop offset="0.5" stop-color="{}"/><stop offset="1" stop-color="{}"/></radialGradient>)",
                     id, Hex(Lighter(c, lit)), Hex(c), Hex(Darker(c, dark)));
}

std::string Rim(std::string_view id) {
  return fmt::format(R"(<linearGradient id="{}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffffff" )"
                     R"(stop-opacity="0.85"/><stop offset="0.45" stop-color="#ffffff" stop-opacity="0"/>)"
                     R"(</linearGradient>)",
                     id);
}

std::string Shadow(std::string_view id) {
  return fmt::format(R"(<radialGradient id="{}"><stop offset="0" stop-color="#000000" stop-opacity="0.38"/>)"
                     R"(<stop offset="0.6" stop-color="#000000" stop-opacity="0.18"/><stop offset="1" )"
                     R"(stop-color="#000000" stop-opacity="0"/></radialGradient>)",
                     id);
}

}  // namespace Tarkamon::art::style
