// The map camera's input action set, built from a fixed definition: the set "CameraControls" with one map,
// "Camera", and no control schemes:
//   "PanStart"     button                "<Pointer>/press"   (any pointer pressed: mouse button or touch)
//   "PanMovement"  value, 2D vector      "<Pointer>/delta"   (pointer movement since the last frame)
//   "Zoom"         value                 "<Mouse>/scroll/y"  (vertical wheel movement)
// The two value actions report the present state as soon as they are enabled.
#pragma once

#include <string>
#include <string_view>

#include "engine/input/input_action.hpp"

namespace Tarkamon {

class CameraControls {
 public:
  CameraControls();
  CameraControls(const CameraControls&) = delete;
  CameraControls& operator=(const CameraControls&) = delete;

  static constexpr std::string_view kName = "CameraControls";

  engine::InputActionMap& Camera() { return camera; }
  engine::InputAction& PanStart() { return *panStart; }
  engine::InputAction& PanMovement() { return *panMovement; }
  engine::InputAction& Zoom() { return *zoom; }

  void Enable() { camera.Enable(); }
  void Disable() { camera.Disable(); }
  bool Enabled() const { return camera.Enabled(); }
  // "PanStart" or "Camera/PanStart"; nullptr when there is no such action.
  engine::InputAction* FindAction(std::string_view name);
  // The action holding a binding with this path (and the binding's index), or nullptr.
  engine::InputAction* FindBinding(std::string_view path, int* index = nullptr);

 private:
  engine::InputActionMap camera{"Camera"};
  engine::InputAction* panStart;
  engine::InputAction* panMovement;
  engine::InputAction* zoom;
};

}  // namespace Tarkamon
