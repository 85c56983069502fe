/*
 * Turns pointer, touch and wheel input into a target position and a target zoom, then moves the
 * camera towards them. Awake builds the action set that OnEnable looks up and switches on, so that
 * order matters. Each Update first settles whether the interface holds the current press, then
 * lets Pan, PinchZoom or WheelZoom change the targets, and last applies the smoothing.
 */
#include "screens/match/camera/camera_controller.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/time.hpp"
#include "ui/motion/blocking_ui.hpp"

namespace Tarkamon {
namespace {

std::vector<engine::Touch> ActiveTouches() {
  const auto all = engine::Input::Touches();
  return {all.begin(), all.end()};
}

}  // namespace

bool CameraController::IsPointerOverBlockingUI(engine::Vec2 screen) {
  engine::EventSystem* events = engine::EventSystem::Current();
  if (!events) return false;
  for (const engine::RaycastResult& hit : events->RaycastAll(screen))
    if (hit.node && hit.node->GetComponentInParent<BlockingUI>()) return true;
  return false;
}

void CameraController::Awake() {
  cameraActions = std::make_unique<CameraControls>();
  if (!cam) cam = GetComponent<engine::Camera>();
}

void CameraController::OnEnable() {
  // Starting from the present position keeps the camera from gliding off to an old target after
  // being enabled again.
  targetPosition = GetNode()->WorldPosition();
  targetZoom = 4;
  panStart = cameraActions->FindAction("PanStart");
  panMovement = cameraActions->FindAction("PanMovement");
  zoom = cameraActions->FindAction("Zoom");
  cameraActions->Camera().Enable();
  engine::Input::SetMultiTouchEnabled(true);
}

void CameraController::OnDisable() {
  cameraActions->Camera().Disable();
  engine::Input::SetMultiTouchEnabled(false);
}

void CameraController::Update() {
  const float dt = engine::Time::DeltaTime();
  const std::vector<engine::Touch> touches = ActiveTouches();
  engine::Vec2 pointer;
  if (touches.empty())
    pointer = engine::Input::MousePresent() ? engine::Input::MousePosition() : engine::Vec2{};
  else
    pointer = touches.front().position;

  const bool pressBegins =
      panStart->WasPressedThisFrame() || (!touches.empty() && touches.front().phase == engine::TouchPhase::Began);
  // The test is made only when a press begins, so a drag that started on the map goes on when it
  // crosses a panel.
  if (pressBegins) isInteractionBlockedByUI = IsPointerOverBlockingUI(pointer);
  if (!panStart->IsPressed() && touches.empty()) isInteractionBlockedByUI = false;

  if (!isInteractionBlockedByUI) {
    // Three or more touches fall through to the pan branch, like a single one.
    if (touches.size() == 2) {
      PinchZoom();
    } else {
      Pan(dt);
      // The walk through the interface costs a good part of a frame: only a turned wheel asks it.
      if (zoom->ReadValue<float>() != 0 && !IsPointerOverBlockingUI(pointer)) WheelZoom();
    }
  }

  // Smoothing runs whatever happened above, so the camera always settles on its targets.
  const float k = std::clamp(dt * smoothTime, 0.f, 1.f);
  engine::Node* node = GetNode();
  const engine::Vec3 p = node->WorldPosition();
  // Pan changes only x and y of the target, so z keeps the value read in OnEnable. With smoothTime
  // 10, a 0.02 s frame covers a fifth of the remaining way, and a frame of 0.1 s or longer covers
  // all of it.
  node->SetWorldPosition(p + (targetPosition - p) * k);
  if (cam) cam->orthographicSize += (targetZoom - cam->orthographicSize) * k;
}

void CameraController::Pan(float dt) {
  if (!panStart->IsPressed()) return;
  const engine::Vec2 d = panMovement->ReadValue<engine::Vec2>();
  const float size = cam ? cam->orthographicSize : 5;
  // The step grows with the visible area: panSpeed 0.5 stays 0.5 at size 5 and becomes 1 at size
  // 10.
  const float s = panSpeed * (size / 5);
  targetPosition.x = std::clamp(targetPosition.x - d.x * s * dt, minBounds.x, maxBounds.x);
  targetPosition.y = std::clamp(targetPosition.y - d.y * s * dt, minBounds.y, maxBounds.y);
}

void CameraController::PinchZoom() {
  const engine::Touch t0 = engine::Input::GetTouch(0), t1 = engine::Input::GetTouch(1);
  const float now = (t0.position - t1.position).Length();
  // Taking each finger's movement off its position gives the distance one step earlier. Fingers
  // going from 200 to 300 apart change the target by 100 × 0.5 × -0.01 = -0.5, and a smaller size
  // zooms in.
  const float before = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).Length();
  targetZoom = std::clamp(targetZoom + (now - before) * zoomSpeedTouch * -0.01f, minZoom, maxZoom);
}

void CameraController::WheelZoom() {
  const float w = zoom->ReadValue<float>();
  if (w == 0) return;
  // With the default speed, a reading of 120 would take 4 down by 2.4 to 1.6, which the clamp
  // raises to minZoom, 2.
  targetZoom = std::clamp(targetZoom + w * zoomSpeedMouse * -0.01f, minZoom, maxZoom);
}

}  // namespace Tarkamon
