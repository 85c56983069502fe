// Named input actions bound to control paths, grouped in maps that are enabled and disabled together. An action
// reads its bound controls from Input each time it is asked (a value action therefore reports the present state
// as soon as it is enabled); a disabled action reads as zero and not pressed.
//
// Control paths understood:
//   "<Pointer>/press"      any pointer pressed: the left mouse button or a touch (button)
//   "<Pointer>/delta"      movement of the primary pointer since the last frame, screen units (2D vector)
//   "<Pointer>/position"   position of the primary pointer (2D vector)
//   "<Mouse>/position", "<Mouse>/delta", "<Mouse>/leftButton", "<Mouse>/rightButton"
//   "<Mouse>/scroll", "<Mouse>/scroll/y", "<Mouse>/scroll/x"
//                          wheel movement this frame, 120 per notch (the unit of desktop wheels)
//   "<Touchscreen>/primaryTouch/position", "<Touchscreen>/primaryTouch/press"
// An unknown path logs one warning and reads as zero.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

enum class InputActionType { Button, Value, PassThrough };

class InputActionMap;

class InputAction {
 public:
  InputAction(std::string name, InputActionType type, std::string expectedControlType = {},
              bool initialStateCheck = false);

  const std::string& Name() const { return name; }
  InputActionType Type() const { return type; }
  const std::string& ExpectedControlType() const { return expectedControlType; }
  bool InitialStateCheck() const { return initialStateCheck; }
  const std::vector<std::string>& Bindings() const { return bindings; }
  InputAction& AddBinding(std::string path);
  // The index of the first binding with this path, or -1.
  int FindBinding(std::string_view path) const;

  bool Enabled() const;
  void Enable();
  void Disable();

  float ReadFloat() const;
  Vec2 ReadVec2() const;
  template <class T>
  T ReadValue() const {
    if constexpr (std::is_same_v<T, Vec2>)
      return ReadVec2();
    else
      return static_cast<T>(ReadFloat());
  }
  bool IsPressed() const;
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;

 private:
  friend class InputActionMap;
  std::string name;
  InputActionType type;
  std::string expectedControlType;
  bool initialStateCheck;
  std::vector<std::string> bindings;
  bool enabled = false;
  InputActionMap* map = nullptr;
};

class InputActionMap {
 public:
  explicit InputActionMap(std::string name);
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& Name() const { return name; }
  InputAction& AddAction(std::string actionName, InputActionType type, std::string binding,
                         std::string expectedControlType = {}, bool initialStateCheck = false);
  InputAction* FindAction(std::string_view actionName) const;
  const std::vector<std::unique_ptr<InputAction>>& Actions() const { return actions; }

  bool Enabled() const { return enabled; }
  void Enable();
  void Disable();

 private:
  std::string name;
  std::vector<std::unique_ptr<InputAction>> actions;
  bool enabled = false;
};

}  // namespace engine
