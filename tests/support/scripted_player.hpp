// A player driven by a test: it finds interface elements by their node names (the screens' field names such as
// "playButton") or by the text they show, taps them, types into fields and drags, all through the same input
// queue a real pointer and keyboard use, and waits on conditions with a deadline. End-to-end tests drive the
// client only through it, never by calling screen code.
//
// Frames advance through the step function given at construction (a virtual-clock harness step, or one frame of a
// running app with real sockets). Failures are reported with the step's name and a picture of the screen when a
// screenshot directory is set.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class Node;
class Camera;
class RenderContext;
}  // namespace engine

namespace testing_support {

class ScriptedPlayer {
 public:
  using StepFunction = std::function<void()>;

  explicit ScriptedPlayer(StepFunction step, double frameSeconds = 1.0 / 60);

  // Deadlines count this clock's seconds (a running app's real time) instead of frames × frameSeconds.
  void SetClock(std::function<double()> now);
  // Where failure pictures go, and the renderer to read them from (both optional).
  void SetScreenshots(engine::RenderContext* context, std::filesystem::path directory);

  // --- Finding (active nodes of the active and persistent scenes, first in tree order)
  engine::Node* Find(std::string_view name) const;
  std::vector<engine::Node*> FindAll(std::string_view name) const;
  // A node whose Text shows exactly `text`, or (contains = true) a text holding it.
  engine::Node* FindByText(std::string_view text, bool contains = false) const;
  std::string ActiveSceneName() const;
  // Every visible text, in tree order: what the player reads, for failure messages.
  std::vector<std::string> VisibleTexts() const;

  // --- Acting (each call runs frames until the input has been delivered)
  // Taps the centre of an interface node. False when it has no rectangle.
  bool Tap(engine::Node* node);
  bool Tap(std::string_view name);
  // Taps a screen point (reference units, origin bottom-left).
  void TapScreen(engine::Vec2 screen);
  // Taps a world point seen through a camera (map tiles).
  void TapWorld(engine::Vec3 world, const engine::Camera* camera);
  void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 10);
  void Type(std::string_view utf8);
  void PressReturn();
  // The screen centre of an interface node (reference units).
  static bool ScreenCentre(const engine::Node* node, engine::Vec2& centre);

  // --- Waiting
  // Runs frames until pred() holds or `seconds` of frame time passed. On failure records the step (with the
  // screen's texts and a screenshot) and returns false.
  bool WaitUntil(const std::function<bool()>& pred, double seconds, std::string_view step);
  bool WaitForScene(std::string_view scene, double seconds);
  engine::Node* WaitForNode(std::string_view name, double seconds);
  void RunFrames(int frames);

  // What went wrong, step by step ("" while nothing did).
  const std::string& Failures() const { return failures; }

 private:
  void Fail(std::string_view step);

  StepFunction step;
  double frameSeconds;
  std::function<double()> clock;
  engine::RenderContext* context = nullptr;
  std::filesystem::path screenshotDirectory;
  std::string failures;
  int failureCount = 0;
};

}  // namespace testing_support
