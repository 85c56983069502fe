#include "support/scripted_player.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace testing_support {
namespace {

// Interface nodes under a Canvas have world space = screen space, so the world rectangle is the screen rectangle.
void Walk(engine::Node* node, const std::function<bool(engine::Node*)>& visit) {
  if (!node || !node->ActiveInHierarchy()) return;
  if (visit(node)) return;
  for (const auto& child : node->Children()) Walk(child.get(), visit);
}

void WalkScenes(const std::function<bool(engine::Node*)>& visit) {
  auto& engine = engine::Engine::Current();
  bool stop = false;
  auto guarded = [&](engine::Node* n) {
    if (stop) return true;
    stop = visit(n);
    return stop;
  };
  for (engine::Scene* scene : {engine.ActiveScene(), &engine.PersistentScene()}) {
    if (!scene) continue;
    for (const auto& root : scene->Roots()) {
      Walk(root.get(), guarded);
      if (stop) return;
    }
  }
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(StepFunction stepFunction, double frame)
    : step(std::move(stepFunction)), frameSeconds(frame) {}

void ScriptedPlayer::SetClock(std::function<double()> now) { clock = std::move(now); }

void ScriptedPlayer::SetScreenshots(engine::RenderContext* renderContext, std::filesystem::path directory) {
  context = renderContext;
  screenshotDirectory = std::move(directory);
}

engine::Node* ScriptedPlayer::Find(std::string_view name) const {
  engine::Node* found = nullptr;
  WalkScenes([&](engine::Node* n) {
    if (n->Name() == name) found = n;
    return found != nullptr;
  });
  return found;
}

std::vector<engine::Node*> ScriptedPlayer::FindAll(std::string_view name) const {
  std::vector<engine::Node*> found;
  WalkScenes([&](engine::Node* n) {
    if (n->Name() == name) found.push_back(n);
    return false;
  });
  return found;
}

engine::Node* ScriptedPlayer::FindByText(std::string_view text, bool contains) const {
  engine::Node* found = nullptr;
  WalkScenes([&](engine::Node* n) {
    auto* label = n->GetComponent<engine::Text>();
    if (label && label->IsActiveAndEnabled()) {
      const std::string& shown = label->GetText();
      if (contains ? shown.find(text) != std::string::npos : shown == text) found = n;
    }
    return found != nullptr;
  });
  return found;
}

std::string ScriptedPlayer::ActiveSceneName() const {
  auto* scene = engine::Engine::Current().ActiveScene();
  return scene ? scene->Name() : std::string();
}

std::vector<std::string> ScriptedPlayer::VisibleTexts() const {
  std::vector<std::string> texts;
  WalkScenes([&](engine::Node* n) {
    auto* label = n->GetComponent<engine::Text>();
    if (label && label->IsActiveAndEnabled() && !label->GetText().empty())
      texts.push_back(n->Name() + ": " + label->GetText());
    return false;
  });
  return texts;
}

bool ScriptedPlayer::ScreenCentre(const engine::Node* node, engine::Vec2& centre) {
  auto* rect = node ? node->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return false;
  auto corners = rect->GetWorldCorners();
  centre = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  return std::isfinite(centre.x) && std::isfinite(centre.y);
}

bool ScriptedPlayer::Tap(engine::Node* node) {
  engine::Vec2 centre;
  if (!ScreenCentre(node, centre)) return false;
  TapScreen(centre);
  return true;
}

bool ScriptedPlayer::Tap(std::string_view name) {
  engine::Node* node = Find(name);
  if (!node) {
    Fail(fmt::format("tap '{}': no such active node", name));
    return false;
  }
  return Tap(node);
}

void ScriptedPlayer::TapScreen(engine::Vec2 screen) {
  engine::Input::QueueMouseMove(screen);
  engine::Input::QueueMouseButton(engine::mouse::kLeft, true, screen);
  engine::Input::QueueMouseButton(engine::mouse::kLeft, false, screen);
  // The press lasts one frame and the release lands on the next: two frames deliver the click.
  RunFrames(2);
}

void ScriptedPlayer::TapWorld(engine::Vec3 world, const engine::Camera* camera) {
  TapScreen(engine::RectTransformUtility::WorldToScreenPoint(camera, world));
}

void ScriptedPlayer::Drag(engine::Vec2 from, engine::Vec2 to, int frames) {
  frames = std::max(frames, 1);
  engine::Input::QueueMouseMove(from);
  engine::Input::QueueMouseButton(engine::mouse::kLeft, true, from);
  RunFrames(1);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    engine::Input::QueueMouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    RunFrames(1);
  }
  engine::Input::QueueMouseButton(engine::mouse::kLeft, false, to);
  RunFrames(2);
}

void ScriptedPlayer::Type(std::string_view utf8) {
  engine::Input::QueueText(utf8);
  RunFrames(1);
}

void ScriptedPlayer::PressReturn() {
  engine::Input::QueueKey(engine::Key::Return);
  RunFrames(1);
}

void ScriptedPlayer::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

bool ScriptedPlayer::WaitUntil(const std::function<bool()>& pred, double seconds, std::string_view stepName) {
  if (clock) {
    const double deadline = clock() + seconds;
    while (clock() < deadline) {
      if (pred()) return true;
      step();
    }
  } else {
    const long frames = std::max(1L, static_cast<long>(std::ceil(seconds / frameSeconds)));
    for (long i = 0; i <= frames; ++i) {
      if (pred()) return true;
      step();
    }
  }
  if (pred()) return true;
  Fail(fmt::format("{}: not reached within {} s", stepName, seconds));
  return false;
}

bool ScriptedPlayer::WaitForScene(std::string_view scene, double seconds) {
  return WaitUntil([&] { return ActiveSceneName() == scene; }, seconds,
                   fmt::format("scene '{}' (now '{}')", scene, ActiveSceneName()));
}

engine::Node* ScriptedPlayer::WaitForNode(std::string_view name, double seconds) {
  engine::Node* node = nullptr;
  WaitUntil([&] { return (node = Find(name)) != nullptr; }, seconds, fmt::format("node '{}' shown", name));
  return node;
}

void ScriptedPlayer::Fail(std::string_view stepName) {
  ++failureCount;
  failures += fmt::format("step failed: {} (scene '{}')\n  on screen:\n", stepName, ActiveSceneName());
  for (const auto& text : VisibleTexts()) failures += "    " + text + "\n";
  if (context && !screenshotDirectory.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(screenshotDirectory, ec);
    auto path = screenshotDirectory / fmt::format("failure_{}.png", failureCount);
    if (context->SavePng(path)) failures += "  picture: " + path.string() + "\n";
  }
}

}  // namespace testing_support
