// The placeholder drawing of the "Loading" scene: a background, three hex tiles and a progress bar whose fill
// follows game time from the component's Start, full after FillSeconds and held there.
#pragma once

#include "engine/core/math.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/render_context.hpp"

namespace Tarkamon::scenes {

class LoadingPlaceholder : public engine::Drawable {
 public:
  float FillSeconds = 3;
  engine::Color Background{0.09f, 0.24f, 0.31f, 1};
  engine::Color BarTrack{0.04f, 0.12f, 0.16f, 1};
  engine::Color BarFill{0.98f, 0.75f, 0.22f, 1};
  engine::Color BarFrame{0.95f, 0.95f, 0.92f, 1};

  // 0 before the first frame, 1 once FillSeconds have passed.
  float Progress() const;
  // The bar in reference units, and its filled part.
  engine::ScreenRect BarRect(const engine::RenderContext& context) const;
  engine::ScreenRect FillRect(const engine::RenderContext& context) const;

  void Draw(engine::RenderContext& context) override;

 protected:
  void Start() override;

 private:
  double startTime = 0;
  bool started = false;
};

}  // namespace Tarkamon::scenes
