// A virtual-clock engine with a headless renderer (540 × 960 window over the 1080 × 1920 reference space) and an
// interface canvas, for tests that build interface trees and look at their pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"

namespace ui_test {

inline engine::RenderOptions HeadlessOptions() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "ui test";
  o.clearColor = {0, 0, 0, 1};
  return o;
}

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : context(std::make_unique<engine::RenderContext>(HeadlessOptions())) {
    engine::Input::Reset();
    context->Attach(harness.Engine());
    canvas = engine::ui::CreateCanvas();
  }
  ~UiFixture() override {
    context->Detach();
    engine::Input::Reset();
  }

  // Runs one frame and reads back what it drew.
  engine::Pixels Frame() {
    harness.Step();
    return context->ReadPixels();
  }

  testing_support::EngineHarness harness{1.0 / 60};
  std::unique_ptr<engine::RenderContext> context;
  engine::Node* canvas = nullptr;
};

// The output pixel under a point of the reference space (y down), at the default half scale.
inline engine::Rgba AtReference(const engine::Pixels& p, float x, float y) {
  return p.At(static_cast<int>(x / 2), static_cast<int>(y / 2));
}

// The same for a screen point (y up).
inline engine::Rgba AtScreen(const engine::Pixels& p, float x, float y) { return AtReference(p, x, 1920 - y); }

inline bool Near(engine::Rgba a, engine::Rgba b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace ui_test
