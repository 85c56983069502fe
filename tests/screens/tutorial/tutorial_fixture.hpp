// A headless engine for the tutorial scenes: a 540 × 960 offscreen renderer, injected pointer presses, fresh
// in-memory settings, captured analytics, sounds and log lines, and a stand-in "Loading" scene to arrive at.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/rect_transform.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "services/flow/scene_names.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"

namespace tutorial_testing {

class TutorialFixture : public ::testing::Test {
 protected:
  testing_support::EngineHarness harness{1.0 / 60};
  std::unique_ptr<engine::RenderContext> context;
  engine::log::CaptureSink log;
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  testing_support::RecordingFeedback feedback;
  std::vector<std::string>& sounds = feedback.played;

  TutorialFixture() {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    Tarkamon::TarkamonClient::Reset();
    // Nothing listens here: guest registration fails at once unless a test points the client elsewhere.
    Tarkamon::TarkamonClient::SetBaseUrl("http://127.0.0.1:9");
    engine::Input::Reset();
    engine::RenderOptions options;
    options.headless = true;
    options.title = "tutorial test";
    context = std::make_unique<engine::RenderContext>(options);
    context->Attach(harness.Engine());
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(analytics);
    harness.Engine().RegisterScene(Tarkamon::flow::kLoadingScene,
                                   [](engine::Scene& scene) { scene.CreateRoot("LoadingMarker"); });
  }
  ~TutorialFixture() override {
    engine::analytics::RemoveSink(sinkId);
    context->Detach();
    engine::Input::Reset();
    Tarkamon::TarkamonClient::Reset();
    engine::settings::Install(nullptr);
  }

  // A press and release of the primary pointer at a screen point (reference units, y up).
  void Press(engine::Vec2 at) {
    engine::Input::QueueMouseButton(engine::mouse::kLeft, true, at);
    harness.Step();
    engine::Input::QueueMouseButton(engine::mouse::kLeft, false, at);
    harness.Step();
  }
  static engine::Vec2 CentreOf(const engine::Node* node) {
    return node->GetComponent<engine::RectTransform>()->WorldRect().Center();
  }
  void Tap(const engine::Node* node) { Press(CentreOf(node)); }
  // The first node of that name below root, depth first; null when none.
  static engine::Node* FindDeep(const engine::Node* root, std::string_view name) {
    for (const auto& child : root->Children()) {
      if (child->Name() == name) return child.get();
      if (engine::Node* found = FindDeep(child.get(), name)) return found;
    }
    return nullptr;
  }

  bool InLoading() const {
    engine::Scene* scene = engine::Engine::Current().ActiveScene();
    return scene && scene->Name() == Tarkamon::flow::kLoadingScene;
  }
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> names;
    for (const auto& e : analytics->Events(engine::analytics::EventKind::Design)) names.push_back(e.name);
    return names;
  }
  int SoundCount(const std::string& clip) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip));
  }
};

}  // namespace tutorial_testing
