#include "scenes/loading/loading_placeholder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/time/time.hpp"

namespace Tarkamon::scenes {
namespace {

constexpr float kBarWidthShare = 0.7f;
constexpr float kBarHeight = 48;
constexpr float kBarCentreShare = 0.78f;  // of the screen height
constexpr float kBarInset = 8;

std::array<engine::Vec2, 6> Hexagon(engine::Vec2 centre, float radius) {
  // Pointy-top: the first corner straight up.
  std::array<engine::Vec2, 6> corners;
  for (int i = 0; i < 6; ++i) {
    float angle = std::numbers::pi_v<float> / 180.f * (60.f * static_cast<float>(i) - 90.f);
    corners[static_cast<size_t>(i)] = {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
  }
  return corners;
}

}  // namespace

void LoadingPlaceholder::Start() {
  startTime = engine::Time::TimeSeconds();
  started = true;
}

float LoadingPlaceholder::Progress() const {
  if (!started) return 0;
  if (FillSeconds <= 0) return 1;
  double elapsed = engine::Time::TimeSeconds() - startTime;
  return static_cast<float>(std::clamp(elapsed / FillSeconds, 0.0, 1.0));
}

engine::ScreenRect LoadingPlaceholder::BarRect(const engine::RenderContext& context) const {
  float w = static_cast<float>(context.ReferenceWidth()) * kBarWidthShare;
  float cy = static_cast<float>(context.ReferenceHeight()) * kBarCentreShare;
  return {(static_cast<float>(context.ReferenceWidth()) - w) / 2, cy - kBarHeight / 2, w, kBarHeight};
}

engine::ScreenRect LoadingPlaceholder::FillRect(const engine::RenderContext& context) const {
  engine::ScreenRect bar = BarRect(context);
  float inner = bar.width - 2 * kBarInset;
  return {bar.x + kBarInset, bar.y + kBarInset, inner * Progress(), bar.height - 2 * kBarInset};
}

void LoadingPlaceholder::Draw(engine::RenderContext& context) {
  const float w = static_cast<float>(context.ReferenceWidth());
  const float h = static_cast<float>(context.ReferenceHeight());
  context.FillRect({0, 0, w, h}, Background);

  // Three tiles in the game's colours: the player's, the opponent's and a free one.
  const float radius = w * 0.11f;
  const float step = radius * std::sqrt(3.f);
  const engine::Color tiles[] = {{0.2f, 0.6f, 0.95f, 1}, {0.93f, 0.33f, 0.3f, 1}, {0.85f, 0.85f, 0.8f, 1}};
  for (int i = 0; i < 3; ++i) {
    engine::Vec2 centre{w / 2 + static_cast<float>(i - 1) * step, h * 0.42f};
    auto outline = Hexagon(centre, radius);
    auto face = Hexagon(centre, radius * 0.9f);
    context.FillConvexPolygon(outline, BarFrame);
    context.FillConvexPolygon(face, tiles[i]);
  }

  engine::ScreenRect bar = BarRect(context);
  context.FillRect(bar, BarTrack);
  context.DrawRect(bar, BarFrame, 4);
  context.FillRect(FillRect(context), BarFill);
}

}  // namespace Tarkamon::scenes
