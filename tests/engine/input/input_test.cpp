#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include "engine/input/input_action.hpp"
#include "support/engine_harness.hpp"

namespace {

using engine::Input;
using engine::TouchPhase;

class InputTest : public ::testing::Test {
 protected:
  InputTest() { Input::Reset(); }
  ~InputTest() override { Input::Reset(); }
  testing_support::EngineHarness harness;
};

TEST_F(InputTest, MouseButtonActsAsTouchZeroWithPhases) {
  Input::QueueMouseButton(0, true, {100, 200});
  harness.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::GetTouch(0).position, (engine::Vec2{100, 200}));
  harness.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::QueueMouseMove({130, 190});
  harness.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (engine::Vec2{30, -10}));
  EXPECT_EQ(Input::MouseDelta(), (engine::Vec2{30, -10}));
  Input::QueueMouseButton(0, false, {130, 190});
  harness.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  harness.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, AReleaseQueuedWithItsPressWaitsForTheNextFrame) {
  Input::QueueMouseButton(0, true, {10, 10});
  Input::QueueMouseButton(0, false, {10, 10});
  Input::QueueTouch(3, TouchPhase::Began, {50, 50});
  harness.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::TouchCount(), 1);  // the mouse: the touch begins with the rest of the queue
  harness.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);  // real touches replace the simulated one
}

TEST_F(InputTest, RealTouchesAreReportedAndMultiTouchCanBeSwitchedOff) {
  Input::QueueTouch(1, TouchPhase::Began, {100, 100});
  Input::QueueTouch(2, TouchPhase::Began, {300, 100});
  harness.Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  Input::QueueTouch(2, TouchPhase::Moved, {320, 100});
  harness.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, (engine::Vec2{20, 0}));
  Input::SetMultiTouchEnabled(false);
  harness.Step();
  EXPECT_EQ(Input::TouchCount(), 1);
  Input::SetMultiTouchEnabled(true);
  Input::QueueTouch(1, TouchPhase::Ended, {100, 100});
  harness.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  harness.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, TextKeysAndWheelLastOneFrame) {
  Input::QueueText("\u06F1");
  Input::QueueText("a");
  Input::QueueKey(engine::Key::Backspace);
  Input::QueueWheel(2);
  harness.Step();
  EXPECT_EQ(Input::InputString(), "\u06F1a");
  EXPECT_TRUE(Input::GetKeyDown(engine::Key::Backspace));
  EXPECT_FALSE(Input::GetKeyDown(engine::Key::Return));
  EXPECT_EQ(Input::MouseScrollDelta().y, 2);
  harness.Step();
  EXPECT_EQ(Input::InputString(), "");
  EXPECT_FALSE(Input::GetKeyDown(engine::Key::Backspace));
  EXPECT_EQ(Input::MouseScrollDelta().y, 0);
}

TEST_F(InputTest, ActionsReadTheirBindingsOnlyWhileEnabled) {
  engine::InputActionMap map("Camera");
  auto& press = map.AddAction("PanStart", engine::InputActionType::Button, "<Pointer>/press");
  auto& delta = map.AddAction("PanMovement", engine::InputActionType::Value, "<Pointer>/delta", "Vector2", true);
  auto& zoom = map.AddAction("Zoom", engine::InputActionType::Value, "<Mouse>/scroll/y", "", true);
  EXPECT_EQ(map.FindAction("Zoom"), &zoom);
  EXPECT_EQ(map.FindAction("Nope"), nullptr);
  EXPECT_EQ(zoom.FindBinding("<Mouse>/scroll/y"), 0);
  Input::QueueMouseButton(0, true, {0, 0});
  Input::QueueWheel(1);
  harness.Step();
  EXPECT_FALSE(press.IsPressed()) << "disabled";
  map.Enable();
  EXPECT_TRUE(press.IsPressed());
  EXPECT_TRUE(press.WasPressedThisFrame());
  EXPECT_FLOAT_EQ(zoom.ReadValue<float>(), 120);
  Input::QueueMouseMove({5, -3});
  harness.Step();
  EXPECT_FALSE(press.WasPressedThisFrame());
  EXPECT_EQ(delta.ReadValue<engine::Vec2>(), (engine::Vec2{5, -3}));
  EXPECT_FLOAT_EQ(zoom.ReadValue<float>(), 0);
  Input::QueueMouseButton(0, false, {5, -3});
  harness.Step();
  EXPECT_FALSE(press.IsPressed());
  EXPECT_TRUE(press.WasReleasedThisFrame());
  map.Disable();
  EXPECT_FALSE(press.WasReleasedThisFrame());
}

}  // namespace
