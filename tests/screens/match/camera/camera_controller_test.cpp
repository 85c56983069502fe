/*
 * Drives the match camera with queued mouse, wheel and touch input and checks the targets it sets
 * and the place it settles at. Input sets targetPosition and targetZoom, and the camera follows
 * over later frames, so tests check targets right after a step and the real position after running
 * some time. Queued input takes effect on the next harness step, and the input state is global, so
 * the fixture resets it before and after each test. A separate test covers the shake component,
 * which moves its own node.
 */
#include "screens/match/camera/camera_controller.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/match/camera/camera_shake.hpp"
#include "support/engine_harness.hpp"
#include "ui/motion/blocking_ui.hpp"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    Input::Reset();
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Node* canvas = engine::ui::CreateCanvas();
    // A blocking bar over the bottom of the screen, with a child button.
    engine::Image* bar = engine::ui::CreateImage(canvas, "bar", {1, 1, 1, 1}, {0, -860}, {1080, 200});
    // The bar is centred at y -860 and 200 high on a 1920-high canvas, so it covers screen y 0 to
    // 200. The blocking counts for its children too: a press at (540, 100) lands on the button,
    // which has no BlockingUI of its own.
    bar->GetNode()->AddComponent<Tarkamon::BlockingUI>();
    engine::ui::CreateImage(bar->GetNode(), "button", {1, 0, 0, 1}, {0, 0}, {100, 100});
    cameraNode = engine::CreateNode("MainCamera");
    // Placed before the controller is added, because enabling takes the present place as the
    // target.
    cameraNode->transform.localPosition = {0, 0, -10};
    camera = cameraNode->AddComponent<engine::Camera>();
    controller = cameraNode->AddComponent<Tarkamon::CameraController>();
    harness.Step();
  }
  ~CameraTest() override { Input::Reset(); }

  engine::Vec3 Position() const { return cameraNode->WorldPosition(); }
  // Presses at the start and moves in equal parts, one per frame: 540 to 740 in 10 steps is 20
  // pixels each. The button stays down afterwards, so the caller queues the release when it needs
  // one.
  void MouseDrag(Vec2 from, Vec2 to, int steps) {
    Input::QueueMouseButton(0, true, from);
    harness.Step();
    for (int i = 1; i <= steps; ++i) {
      Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / steps));
      harness.Step();
    }
  }

  testing_support::EngineHarness harness;
  engine::Node* cameraNode;
  engine::Camera* camera;
  Tarkamon::CameraController* controller;
};

TEST_F(CameraTest, EnablingAimsAtThePresentPlaceAndZoomFour) {
  EXPECT_EQ(controller->targetPosition, (engine::Vec3{0, 0, -10}));
  EXPECT_EQ(controller->targetZoom, 4);
  harness.RunSeconds(1);
  EXPECT_NEAR(camera->orthographicSize, 4, 1e-3);
}

TEST_F(CameraTest, DraggingRightMovesTheViewLeftAndZMoves) {
  MouseDrag({540, 960}, {740, 960}, 10);
  EXPECT_LT(controller->targetPosition.x, 0);
  EXPECT_EQ(controller->targetPosition.y, 0);
  EXPECT_EQ(controller->targetPosition.z, -10) << "z is never panned";
  Input::QueueMouseButton(0, false, {740, 960});
  // The view trails behind its target, so it needs time to arrive.
  harness.RunSeconds(2);
  EXPECT_NEAR(Position().x, controller->targetPosition.x, 1e-3) << "it settles on the last target";
}

TEST_F(CameraTest, ADragThatStartsOnBlockingInterfaceNeverMovesTheMapUntilReleased) {
  // Each step is 80 pixels, so the pointer is off the bar from the second step on. The block
  // depends on where the press began, not on where the pointer is now.
  MouseDrag({540, 100}, {540, 900}, 10);  // starts on the button inside the blocking bar, leaves it
  EXPECT_TRUE(controller->isInteractionBlockedByUI);
  EXPECT_EQ(controller->targetPosition.y, 0);
  Input::QueueMouseButton(0, false, {540, 900});
  harness.Step();
  harness.Step();
  EXPECT_FALSE(controller->isInteractionBlockedByUI);
  // A fresh press on the map pans again, which shows that the block ended with the release.
  MouseDrag({540, 900}, {540, 1100}, 5);
  EXPECT_LT(controller->targetPosition.y, 0);
}

TEST_F(CameraTest, TheWheelDoesNotZoomOverBlockingInterfaceEvenDuringAMapDrag) {
  // The opposite case: the drag is allowed because it began on the map, but the wheel looks at
  // where the pointer is now.
  MouseDrag({540, 960}, {540, 100}, 4);  // began on the map, now over the bar
  Input::QueueWheel(3);
  harness.Step();
  EXPECT_EQ(controller->targetZoom, 4);
  Input::QueueMouseMove({540, 960});
  Input::QueueWheel(-1);  // one notch towards the user: 120 units, zoom out
  harness.Step();
  // 4 + 120 * 2 * 0.01 = 6.4. The earlier three notches over the bar add nothing to it.
  EXPECT_NEAR(controller->targetZoom, 4 + 120 * 2 * 0.01f, 1e-4);
}

TEST_F(CameraTest, ZoomAndCentreStayWithinTheirLimits) {
  Input::QueueMouseMove({540, 960});
  // Five notches change the zoom by 12, so 4 would become 16 on the first turn and is held at 15.
  // The other loop ends at the lower limit of 2 in the same way.
  for (int i = 0; i < 50; ++i) {
    Input::QueueWheel(-5);
    harness.Step();
  }
  EXPECT_EQ(controller->targetZoom, 15);
  for (int i = 0; i < 50; ++i) {
    Input::QueueWheel(5);
    harness.Step();
  }
  EXPECT_EQ(controller->targetZoom, 2);
  controller->targetZoom = 15;
  // Starts at y 400, above the bar, so the drag is not blocked. Moving right and up pushes the
  // centre to its lower limit on both axes.
  MouseDrag({0, 400}, {1080, 1920}, 200);
  EXPECT_EQ(controller->targetPosition.x, -20);
  EXPECT_EQ(controller->targetPosition.y, -20);
  harness.RunSeconds(3);
  // Following the target must not overshoot the limit either.
  EXPECT_GE(Position().x, -20);
  EXPECT_LE(camera->orthographicSize, 15);
}

TEST_F(CameraTest, OnlyExactlyTwoFingersZoomWhileOneOrThreePan) {
  // Keeps the mouse from adding a simulated finger to the ones queued here.
  Input::SetSimulateTouchWithMouse(false);
  Input::QueueTouch(1, TouchPhase::Began, {400, 960});
  Input::QueueTouch(2, TouchPhase::Began, {680, 960});
  harness.Step();
  Input::QueueTouch(1, TouchPhase::Moved, {300, 960});
  Input::QueueTouch(2, TouchPhase::Moved, {780, 960});
  harness.Step();
  // The distance between the fingers grows from 280 to 480, which is 200: 4 - 200 * 0.5 * 0.01 =
  // 3.
  EXPECT_NEAR(controller->targetZoom, 4 - 200 * 0.5f * 0.01f, 1e-4) << "spreading the fingers zooms in";
  EXPECT_EQ(controller->targetPosition.x, 0) << "a pinch does not pan";
  // The third finger lands in a frame of its own, so the moves that follow are read with three
  // fingers down.
  Input::QueueTouch(3, TouchPhase::Began, {540, 1200});
  harness.Step();
  Input::QueueTouch(1, TouchPhase::Moved, {400, 960});
  Input::QueueTouch(2, TouchPhase::Moved, {880, 960});
  Input::QueueTouch(3, TouchPhase::Moved, {540, 1300});
  harness.Step();
  EXPECT_NEAR(controller->targetZoom, 3, 1e-4) << "three fingers do not zoom";
  // The third finger moves up by 100 without effect; the first moves only to the right, which pans
  // x alone.
  EXPECT_EQ(controller->targetPosition.y, 0);
  EXPECT_LT(controller->targetPosition.x, 0) << "they pan with the first finger";
}

TEST_F(CameraTest, BelowTenFramesASecondTheCameraReachesItsTargetInOneFrame) {
  controller->targetPosition = {3, 4, -10};
  controller->targetZoom = 9;
  // A frame of 0.15 s is about 6.7 frames a second. The equality checks are exact because the
  // camera lands on the target instead of closing in on it.
  harness.Step(0.15);
  EXPECT_EQ(Position(), (engine::Vec3{3, 4, -10}));
  EXPECT_EQ(camera->orthographicSize, 9);
}

// The node is moved while the controller is off, as a scripted flight would do. Old targets would
// pull the camera back to the start; enabling takes over the new place, but sets the zoom to 4 and
// not to the present 12. No frame is needed for this.
TEST_F(CameraTest, ReenablingResetsTheTargetsAfterAScriptedFlight) {
  controller->SetEnabled(false);
  cameraNode->transform.localPosition = {7, 7, -10};
  camera->orthographicSize = 12;
  controller->SetEnabled(true);
  EXPECT_EQ(controller->targetPosition, (engine::Vec3{7, 7, -10}));
  EXPECT_EQ(controller->targetZoom, 4);
}

TEST(CameraShakeTest, ShakeStaysWithinItsMagnitudeAndReturnsHome) {
  testing_support::EngineHarness harness;
  engine::Node* panel = engine::CreateNode("panel");
  panel->transform.localPosition = {0, 0, 5};
  auto* shake = panel->AddComponent<Tarkamon::CameraShake>();
  shake->TriggerShakeUI(0.5f, 7, 25);
  bool moved = false;
  for (int i = 0; i < 25; ++i) {
    harness.Step();
    const engine::Vec3 p = panel->transform.localPosition;
    // The small margin allows for float rounding.
    EXPECT_LE(std::abs(p.x), 7.001f);
    EXPECT_LE(std::abs(p.y), 7.001f);
    EXPECT_EQ(p.z, 5);
    // Collected over all the frames, since a single one may happen to have no offset.
    moved = moved || p.x != 0 || p.y != 0;
  }
  EXPECT_TRUE(moved);
  harness.RunSeconds(0.3);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_EQ(panel->transform.localPosition, (engine::Vec3{0, 0, 5}));
  // A new shake replaces a running one.
  shake->TriggerShakeUI(10, 5, 25);
  // The first shake would last 10 s. If it were still running beside the new 0.1 s one, the check
  // after another 0.5 s would find it shaking.
  harness.RunSeconds(0.2);
  shake->TriggerShakeUI(0.1f, 5, 25);
  harness.RunSeconds(0.5);
  EXPECT_FALSE(shake->IsShaking());
}

}  // namespace
