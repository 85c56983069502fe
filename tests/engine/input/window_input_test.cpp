#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/render/render_context.hpp"
#include "support/engine_harness.hpp"

namespace {

// Window events arrive through the renderer, which turns window pixels into reference units (here the window is
// half the reference size), and y is turned upward.
TEST(WindowInputTest, MouseAndFingerEventsArriveInScreenUnits) {
  engine::Input::Reset();
  testing_support::EngineHarness harness;
  engine::RenderOptions o;
  o.headless = true;
  engine::RenderContext context(o);
  context.Attach(harness.Engine());
  engine::Input::AttachTo(context);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.windowID = context.WindowId();
  e.button.x = 135;
  e.button.y = 240;
  SDL_PushEvent(&e);
  harness.Step();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_NEAR(engine::Input::MousePosition().x, 270, 1);
  EXPECT_NEAR(engine::Input::MousePosition().y, 1920 - 480, 1);

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  f.tfinger.windowID = context.WindowId();
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.75f;
  SDL_PushEvent(&f);
  harness.Step();
  ASSERT_EQ(engine::Input::TouchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 7);
  EXPECT_NEAR(engine::Input::GetTouch(0).position.x, 270, 1);
  EXPECT_NEAR(engine::Input::GetTouch(0).position.y, 480, 1);

  engine::Input::Detach();
  context.Detach();
  engine::Input::Reset();
}

}  // namespace
