#include "engine/input/input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/render_context.hpp"
#include "engine/time/time.hpp"

namespace engine {
namespace {

struct Queued {
  enum Kind { MouseMove, MouseButton, Wheel, TouchEvent, Text, KeyPress } kind;
  int value = 0;  // button or finger
  bool down = false;
  Vec2 point;
  TouchPhase phase = TouchPhase::Began;
  std::string text;
  Key key = Key::Return;
};

struct Finger {
  int id;
  Vec2 position, previous, start;
  TouchPhase phase;
};

struct State {
  std::vector<Queued> queue;
  std::int64_t appliedFrame = -1;

  bool mousePresent = false;
  Vec2 mouse, mouseAtFrameStart, mouseDelta, scroll;
  std::array<bool, 3> held{}, down{}, up{};

  std::vector<Finger> fingers;
  Vec2 simulatedStart;
  std::vector<Touch> touches;

  bool multiTouch = true, simulate = true;
  std::string text;
  std::vector<Key> keys;

  RenderContext* attached = nullptr;
  int listener = 0;
};

State& S() {
  static State state;
  return state;
}

bool ValidButton(int b) { return b >= 0 && b < 3; }

void Apply(State& s, const Queued& e) {
  switch (e.kind) {
    case Queued::MouseMove:
      s.mousePresent = true;
      s.mouse = e.point;
      break;
    case Queued::MouseButton:
      s.mousePresent = true;
      s.mouse = e.point;
      if (!ValidButton(e.value) || s.held[static_cast<size_t>(e.value)] == e.down) break;
      s.held[static_cast<size_t>(e.value)] = e.down;
      (e.down ? s.down : s.up)[static_cast<size_t>(e.value)] = true;
      if (e.down && e.value == mouse::kLeft) s.simulatedStart = e.point;
      break;
    case Queued::Wheel:
      s.scroll = s.scroll + e.point;
      break;
    case Queued::TouchEvent: {
      auto it = std::find_if(s.fingers.begin(), s.fingers.end(), [&](const Finger& f) { return f.id == e.value; });
      if (e.phase == TouchPhase::Began) {
        if (it != s.fingers.end()) s.fingers.erase(it);
        s.fingers.push_back({e.value, e.point, e.point, e.point, TouchPhase::Began});
      } else if (it != s.fingers.end()) {
        it->position = e.point;
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
          it->phase = e.phase;
        else if (it->phase != TouchPhase::Began)
          it->phase = TouchPhase::Moved;
      }
      break;
    }
    case Queued::Text:
      s.text += e.text;
      break;
    case Queued::KeyPress:
      s.keys.push_back(e.key);
      break;
  }
}

// A release of something pressed during this same application waits for the next frame.
bool MustWait(const State& s, const Queued& e, const std::array<bool, 3>& pressedNow, const std::vector<int>& began) {
  if (e.kind == Queued::MouseButton && !e.down && ValidButton(e.value)) return pressedNow[static_cast<size_t>(e.value)];
  if (e.kind == Queued::TouchEvent && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled))
    return std::find(began.begin(), began.end(), e.value) != began.end();
  (void)s;
  return false;
}

void BuildTouches(State& s) {
  s.touches.clear();
  if (!s.fingers.empty()) {
    for (const Finger& f : s.fingers) {
      Touch t;
      t.fingerId = f.id;
      t.position = f.position;
      t.startPosition = f.start;
      t.deltaPosition = f.phase == TouchPhase::Began ? Vec2{} : f.position - f.previous;
      t.phase = f.phase;
      s.touches.push_back(t);
    }
  } else if (s.simulate && (s.held[mouse::kLeft] || s.up[mouse::kLeft])) {
    Touch t;
    t.fingerId = 0;
    t.position = s.mouse;
    t.startPosition = s.simulatedStart;
    if (s.down[mouse::kLeft]) {
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = s.mouseDelta;
      if (s.up[mouse::kLeft])
        t.phase = TouchPhase::Ended;
      else
        t.phase = s.mouseDelta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    s.touches.push_back(t);
  }
  if (!s.multiTouch && s.touches.size() > 1) s.touches.resize(1);
}

Vec2 FromReference(float x, float y) {
  // Window events arrive in reference units with y down (the renderer's logical size converts them).
  float height = 1920;
  if (auto* c = RenderContext::Current()) height = static_cast<float>(c->ReferenceHeight());
  return {x, height - y};
}

void OnSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::QueueMouseMove(FromReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = e.button.button == SDL_BUTTON_LEFT     ? mouse::kLeft
                   : e.button.button == SDL_BUTTON_RIGHT  ? mouse::kRight
                   : e.button.button == SDL_BUTTON_MIDDLE ? mouse::kMiddle
                                                          : -1;
      if (button < 0) break;
      Input::QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                              FromReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      Input::QueueWheel(e.wheel.preciseY * sign, e.wheel.preciseX * sign);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 size = {1080, 1920};
      if (auto* c = RenderContext::Current())
        size = {static_cast<float>(c->ReferenceWidth()), static_cast<float>(c->ReferenceHeight())};
      // Finger positions are normalised to the logical area.
      Vec2 p{e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y};
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      Input::QueueTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
      break;
    }
    case SDL_TEXTINPUT:
      Input::QueueText(e.text.text);
      break;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
          Input::QueueKey(Key::Backspace);
          break;
        case SDLK_DELETE:
          Input::QueueKey(Key::Delete);
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          Input::QueueKey(Key::Return);
          break;
        case SDLK_ESCAPE:
          Input::QueueKey(Key::Escape);
          break;
        case SDLK_LEFT:
          Input::QueueKey(Key::Left);
          break;
        case SDLK_RIGHT:
          Input::QueueKey(Key::Right);
          break;
        case SDLK_HOME:
          Input::QueueKey(Key::Home);
          break;
        case SDLK_END:
          Input::QueueKey(Key::End);
          break;
        case SDLK_TAB:
          Input::QueueKey(Key::Tab);
          break;
        case SDLK_UP:
          Input::QueueKey(Key::Up);
          break;
        case SDLK_DOWN:
          Input::QueueKey(Key::Down);
          break;
        case SDLK_PAGEUP:
          Input::QueueKey(Key::PageUp);
          break;
        case SDLK_PAGEDOWN:
          Input::QueueKey(Key::PageDown);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void Input::Update() {
  State& s = S();
  const std::int64_t frame = Time::FrameCount();
  if (frame == s.appliedFrame) return;
  s.appliedFrame = frame;

  s.down = {};
  s.up = {};
  s.scroll = {};
  s.text.clear();
  s.keys.clear();
  s.mouseAtFrameStart = s.mouse;
  std::erase_if(s.fingers,
                [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; });
  for (Finger& f : s.fingers) {
    f.previous = f.position;
    f.phase = TouchPhase::Stationary;
  }

  std::array<bool, 3> pressedNow{};
  std::vector<int> began;
  size_t applied = 0;
  for (; applied < s.queue.size(); ++applied) {
    const Queued& e = s.queue[applied];
    if (MustWait(s, e, pressedNow, began)) break;
    Apply(s, e);
    if (e.kind == Queued::MouseButton && e.down && ValidButton(e.value))
      pressedNow[static_cast<size_t>(e.value)] = true;
    if (e.kind == Queued::TouchEvent && e.phase == TouchPhase::Began) began.push_back(e.value);
  }
  s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(applied));

  for (Finger& f : s.fingers)
    if (f.phase == TouchPhase::Stationary && !(f.position == f.previous)) f.phase = TouchPhase::Moved;
  s.mouseDelta = s.mouse - s.mouseAtFrameStart;
  BuildTouches(s);
}

void Input::Reset() {
  State& s = S();
  RenderContext* attached = s.attached;
  int listener = s.listener;
  s = State{};
  s.attached = attached;
  s.listener = listener;
}

bool Input::MousePresent() {
  Update();
  return S().mousePresent;
}
Vec2 Input::MousePosition() {
  Update();
  return S().mouse;
}
Vec2 Input::MouseDelta() {
  Update();
  return S().mouseDelta;
}
bool Input::GetMouseButton(int button) {
  Update();
  return ValidButton(button) && S().held[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
  Update();
  return ValidButton(button) && S().down[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
  Update();
  return ValidButton(button) && S().up[static_cast<size_t>(button)];
}
Vec2 Input::MouseScrollDelta() {
  Update();
  return S().scroll;
}

int Input::TouchCount() {
  Update();
  return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
  Update();
  const auto& t = S().touches;
  return index >= 0 && static_cast<size_t>(index) < t.size() ? t[static_cast<size_t>(index)] : Touch{};
}
std::span<const Touch> Input::Touches() {
  Update();
  return S().touches;
}
bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) {
  S().multiTouch = enabled;
  if (!enabled && S().touches.size() > 1) S().touches.resize(1);
}
bool Input::SimulateTouchWithMouse() { return S().simulate; }
void Input::SetSimulateTouchWithMouse(bool simulate) { S().simulate = simulate; }

std::string_view Input::InputString() {
  Update();
  return S().text;
}
bool Input::GetKeyDown(Key key) {
  Update();
  const auto& k = S().keys;
  return std::find(k.begin(), k.end(), key) != k.end();
}

void Input::StartTextInput() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}
void Input::StopTextInput() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

void Input::QueueMouseMove(Vec2 screen) { S().queue.push_back({Queued::MouseMove, 0, false, screen}); }
void Input::QueueMouseButton(int button, bool down, Vec2 screen) {
  S().queue.push_back({Queued::MouseButton, button, down, screen});
}
void Input::QueueWheel(float dy, float dx) { S().queue.push_back({Queued::Wheel, 0, false, {dx, dy}}); }
void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 screen) {
  if (phase == TouchPhase::Stationary) return;
  Queued q{Queued::TouchEvent, fingerId, false, screen};
  q.phase = phase;
  S().queue.push_back(q);
}
void Input::QueueText(std::string_view utf8) {
  Queued q{Queued::Text};
  q.text = std::string(utf8);
  S().queue.push_back(std::move(q));
}
void Input::QueueKey(Key key) {
  Queued q{Queued::KeyPress};
  q.key = key;
  S().queue.push_back(q);
}

void Input::AttachTo(RenderContext& context) {
  Detach();
  // Touches are read as touches; SDL must not also turn them into mouse clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  S().attached = &context;
  S().listener = context.AddEventListener(OnSdlEvent);
}

void Input::Detach() {
  State& s = S();
  if (s.attached && RenderContext::Current() == s.attached) s.attached->RemoveEventListener(s.listener);
  s.attached = nullptr;
  s.listener = 0;
}

}  // namespace engine
