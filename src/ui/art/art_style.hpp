// The house light for SVG drawn at run time, the same as the generated art's (tools/gen/art_style.py): light from
// the top left, bodies filled with a gradient from a lit tint to a shade, a rim of light inside the lit edge, an ink
// outline and a soft shadow below. Each function returns one <defs> entry under the given id.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace Tarkamon::art::style {

inline constexpr const char* kInk = "#29241f";

engine::Color Mix(engine::Color c, engine::Color other, float t);
engine::Color Lighter(engine::Color c, float t);
engine::Color Darker(engine::Color c, float t);

// A body lit from the top left (linear, tint 38 % towards white falling to 32 % towards black).
std::string Body(std::string_view id, engine::Color c, float lit = 0.38f, float dark = 0.32f);
// A round body (coins, faces, medals): a radial light near the top left.
std::string Round(std::string_view id, engine::Color c, float lit = 0.55f, float dark = 0.35f);
// The rim of light: stroke a shape with it, wider than its outline, under the outline.
std::string Rim(std::string_view id);
// The soft shadow: fill an ellipse under the body with it.
std::string Shadow(std::string_view id);

}  // namespace Tarkamon::art::style
