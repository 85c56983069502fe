// The map camera: drag with one finger or the mouse to pan, pinch with exactly two fingers or turn the wheel to zoom,
// always inside minBounds…maxBounds and minZoom…maxZoom; the camera glides to its targets (a share
// clamp(frame time × smoothTime, 0, 1) of the way each frame). A press that begins over an interface element marked
// BlockingUI (on itself or an ancestor) moves nothing until the last pointer is released; the wheel does not zoom
// while the pointer is over such an element. Enabling resets the targets to where the camera is, zoom target 4.
#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "screens/match/camera/camera_controls.hpp"

namespace engine {
class Camera;
class InputAction;
}  // namespace engine

namespace Tarkamon {

class CameraController : public engine::Component {
 public:
  std::unique_ptr<CameraControls> cameraActions;
  engine::InputAction* panStart = nullptr;
  engine::InputAction* panMovement = nullptr;
  engine::InputAction* zoom = nullptr;
  engine::Camera* cam = nullptr;
  float panSpeed = 0.5f;
  float zoomSpeedMouse = 2;
  float zoomSpeedTouch = 0.5f;
  float smoothTime = 10;
  float minZoom = 2;
  float maxZoom = 15;
  engine::Vec2 minBounds{-20, -20};
  engine::Vec2 maxBounds{20, 20};
  int blockingUILayer = 0;  // kept for the scene; the blocking test looks for the BlockingUI marker instead
  engine::Vec3 targetPosition;
  float targetZoom = 4;
  bool isInteractionBlockedByUI = false;

  // Whether the pointer at this screen point is over blocking interface (false without an event system).
  static bool IsPointerOverBlockingUI(engine::Vec2 screen);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Pan(float dt);
  void PinchZoom();
  void WheelZoom();
};

}  // namespace Tarkamon
