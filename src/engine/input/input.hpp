// Pointer and keyboard state for the frame, the way game code reads it: mouse position, buttons and wheel, touches
// with phases, text typed and keys pressed. Screen points are reference units (1080 × 1920 by default) with the
// origin at the bottom-left corner and y upward, whatever the window size.
//
// Events come from the window (AttachTo a RenderContext) or from tests (the Queue* functions); they are queued and
// applied when the first query of a frame is made, so every reader in a frame sees the same state. A release that
// follows a press of the same button or finger within one frame's queue is held for the next frame, so every
// press lasts at least one frame and no click is lost.
//
// Touches: real touches when there are any; otherwise, while SimulateTouchWithMouse (default on), the left mouse
// button makes touch 0 (Began on the frame it goes down, Moved or Stationary while held, Ended on the frame it goes
// up). With MultiTouchEnabled off only the first touch is reported. Main loop only.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {

class RenderContext;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // since the last frame
  Vec2 startPosition;
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Backspace, Delete, Return, Escape, Left, Right, Home, End, Tab, Up, Down, PageUp, PageDown };

namespace mouse {
inline constexpr int kLeft = 0, kRight = 1, kMiddle = 2;
}

class Input {
 public:
  // --- Mouse
  static bool MousePresent();  // a mouse event was ever seen
  static Vec2 MousePosition();
  static Vec2 MouseDelta();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  // Wheel movement this frame in notches: y > 0 away from the user.
  static Vec2 MouseScrollDelta();

  // --- Touches
  static int TouchCount();
  static Touch GetTouch(int index);  // a default touch for an index out of range
  static std::span<const Touch> Touches();
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  static bool SimulateTouchWithMouse();
  static void SetSimulateTouchWithMouse(bool simulate);

  // --- Keyboard
  static std::string_view InputString();  // UTF-8 typed this frame
  static bool GetKeyDown(Key key);
  // Asks the window for text input (an on-screen keyboard where there is one).
  static void StartTextInput();
  static void StopTextInput();

  // --- Sources
  static void QueueMouseMove(Vec2 screen);
  static void QueueMouseButton(int button, bool down, Vec2 screen);
  static void QueueWheel(float dy, float dx = 0);
  static void QueueTouch(int fingerId, TouchPhase phase, Vec2 screen);  // Began, Moved, Ended or Canceled
  static void QueueText(std::string_view utf8);
  static void QueueKey(Key key);
  // Window events (mouse, touch, wheel, text, keys) flow into the queue while attached.
  static void AttachTo(RenderContext& context);
  static void Detach();

  // Applies the queue now if this frame has not done so; queries call it themselves.
  static void Update();
  // Everything released, queues emptied, options back to their defaults (tests).
  static void Reset();
};

}  // namespace engine
