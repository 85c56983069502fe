#include "engine/input/input_action.hpp"

#include <algorithm>
#include <set>

#include "engine/input/input.hpp"
#include "engine/log/log.hpp"

namespace engine {
namespace {

constexpr float kWheelUnitsPerNotch = 120;

bool Active(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

bool PointerPressed() {
  for (const Touch& t : Input::Touches())
    if (Active(t)) return true;
  return Input::GetMouseButton(mouse::kLeft);
}

bool PointerPressedThisFrame() {
  for (const Touch& t : Input::Touches())
    if (t.phase == TouchPhase::Began) return true;
  return Input::GetMouseButtonDown(mouse::kLeft);
}

bool PointerReleasedThisFrame() {
  if (PointerPressed()) return false;
  for (const Touch& t : Input::Touches())
    if (!Active(t)) return true;
  return Input::GetMouseButtonUp(mouse::kLeft);
}

Vec2 PrimaryPointerPosition() {
  if (Input::TouchCount() > 0) return Input::GetTouch(0).position;
  return Input::MousePosition();
}

Vec2 PrimaryPointerDelta() {
  if (Input::TouchCount() > 0) return Input::GetTouch(0).deltaPosition;
  return Input::MouseDelta();
}

void WarnUnknown(const std::string& path) {
  static std::set<std::string> warned;
  if (warned.insert(path).second) log::Warning("Input binding '{}' is not known; it reads as zero", path);
}

// The value of one binding: (x, y) for vectors, x for axes and buttons (1 pressed).
Vec2 ReadPath(const std::string& path) {
  if (path == "<Pointer>/press") return {PointerPressed() ? 1.f : 0.f, 0};
  if (path == "<Pointer>/delta") return PrimaryPointerDelta();
  if (path == "<Pointer>/position") return PrimaryPointerPosition();
  if (path == "<Mouse>/position") return Input::MousePosition();
  if (path == "<Mouse>/delta") return Input::MouseDelta();
  if (path == "<Mouse>/leftButton") return {Input::GetMouseButton(mouse::kLeft) ? 1.f : 0.f, 0};
  if (path == "<Mouse>/rightButton") return {Input::GetMouseButton(mouse::kRight) ? 1.f : 0.f, 0};
  if (path == "<Mouse>/scroll") return Input::MouseScrollDelta() * kWheelUnitsPerNotch;
  if (path == "<Mouse>/scroll/y") return {Input::MouseScrollDelta().y * kWheelUnitsPerNotch, 0};
  if (path == "<Mouse>/scroll/x") return {Input::MouseScrollDelta().x * kWheelUnitsPerNotch, 0};
  if (path == "<Touchscreen>/primaryTouch/position")
    return Input::TouchCount() > 0 ? Input::GetTouch(0).position : Vec2{};
  if (path == "<Touchscreen>/primaryTouch/press")
    return {Input::TouchCount() > 0 && Active(Input::GetTouch(0)) ? 1.f : 0.f, 0};
  WarnUnknown(path);
  return {};
}

}  // namespace

InputAction::InputAction(std::string n, InputActionType t, std::string expected, bool initial)
    : name(std::move(n)), type(t), expectedControlType(std::move(expected)), initialStateCheck(initial) {}

InputAction& InputAction::AddBinding(std::string path) {
  bindings.push_back(std::move(path));
  return *this;
}

int InputAction::FindBinding(std::string_view path) const {
  for (size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i] == path) return static_cast<int>(i);
  return -1;
}

bool InputAction::Enabled() const { return enabled; }
void InputAction::Enable() { enabled = true; }
void InputAction::Disable() { enabled = false; }

float InputAction::ReadFloat() const {
  if (!enabled) return 0;
  float best = 0;
  for (const auto& b : bindings) {
    float v = ReadPath(b).x;
    if (std::abs(v) > std::abs(best)) best = v;
  }
  return best;
}

Vec2 InputAction::ReadVec2() const {
  if (!enabled) return {};
  Vec2 best;
  for (const auto& b : bindings) {
    Vec2 v = ReadPath(b);
    if (v.Length() > best.Length()) best = v;
  }
  return best;
}

bool InputAction::IsPressed() const { return enabled && ReadFloat() >= 0.5f; }

bool InputAction::WasPressedThisFrame() const {
  if (!enabled) return false;
  for (const auto& b : bindings) {
    if (b == "<Pointer>/press" && PointerPressedThisFrame()) return true;
    if (b == "<Mouse>/leftButton" && Input::GetMouseButtonDown(mouse::kLeft)) return true;
    if (b == "<Mouse>/rightButton" && Input::GetMouseButtonDown(mouse::kRight)) return true;
    if (b == "<Touchscreen>/primaryTouch/press" && Input::TouchCount() > 0 &&
        Input::GetTouch(0).phase == TouchPhase::Began)
      return true;
  }
  return false;
}

bool InputAction::WasReleasedThisFrame() const {
  if (!enabled) return false;
  for (const auto& b : bindings) {
    if (b == "<Pointer>/press" && PointerReleasedThisFrame()) return true;
    if (b == "<Mouse>/leftButton" && Input::GetMouseButtonUp(mouse::kLeft)) return true;
    if (b == "<Mouse>/rightButton" && Input::GetMouseButtonUp(mouse::kRight)) return true;
  }
  return false;
}

InputActionMap::InputActionMap(std::string n) : name(std::move(n)) {}

InputAction& InputActionMap::AddAction(std::string actionName, InputActionType type, std::string binding,
                                       std::string expectedControlType, bool initialStateCheck) {
  auto action =
      std::make_unique<InputAction>(std::move(actionName), type, std::move(expectedControlType), initialStateCheck);
  if (!binding.empty()) action->AddBinding(std::move(binding));
  action->map = this;
  if (enabled) action->Enable();
  actions.push_back(std::move(action));
  return *actions.back();
}

InputAction* InputActionMap::FindAction(std::string_view actionName) const {
  for (const auto& a : actions)
    if (a->Name() == actionName) return a.get();
  return nullptr;
}

void InputActionMap::Enable() {
  enabled = true;
  for (auto& a : actions) a->Enable();
}

void InputActionMap::Disable() {
  enabled = false;
  for (auto& a : actions) a->Disable();
}

}  // namespace engine
