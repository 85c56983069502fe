/*
 * Builds the camera's action map in the constructor and finds actions in it by name or by binding
 * path.
 */
#include "screens/match/camera/camera_controls.hpp"

namespace Tarkamon {

CameraControls::CameraControls() {
  // The stored pointers refer to actions added to this object's own map.
  panStart = &camera.AddAction("PanStart", engine::InputActionType::Button, "<Pointer>/press", "", false);
  panMovement = &camera.AddAction("PanMovement", engine::InputActionType::Value, "<Pointer>/delta", "Vector2", true);
  zoom = &camera.AddAction("Zoom", engine::InputActionType::Value, "<Mouse>/scroll/y", "", true);
}

engine::InputAction* CameraControls::FindAction(std::string_view name) {
  const std::string_view prefix = "Camera/";
  // substr stops at the end of a shorter name, so "Zoom" simply fails the comparison and is
  // searched as given.
  if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  return camera.FindAction(name);
}

engine::InputAction* CameraControls::FindBinding(std::string_view path, int* index) {
  for (const auto& action : camera.Actions()) {
    const int i = action->FindBinding(path);
    if (i < 0) continue;
    // Written only on a match; otherwise the caller's value stays untouched.
    if (index) *index = i;
    return action.get();
  }
  return nullptr;
}

}  // namespace Tarkamon
