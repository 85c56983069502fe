// The "Menu" scene on a virtual clock with a headless renderer (540 × 960 over the 1080 × 1920 reference space),
// an in-memory settings store, analytics captured, and a signed-in player in the session store. Tests drive it
// through injected pointer input and find nodes by name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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
#include "engine/store/settings.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/menu_scene.hpp"
#include "services/flow/scene_names.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"
#include "ui/theme/fit_text.hpp"

namespace menu_test {

// Searches depth first and tests a node before its children, so of several nodes with one name the
// first on that path wins. Inactive nodes are found too, as no state is checked. A null node gives
// null.
inline engine::Node* FindIn(engine::Node* node, const std::string& name) {
  if (!node) return nullptr;
  if (node->Name() == name) return node;
  for (const auto& child : node->Children())
    if (engine::Node* hit = FindIn(child.get(), name)) return hit;
  return nullptr;
}

// Only builds the user; the caller still has to put it into the session store. The id and the
// score of 420 are the same for each user made here.
inline std::shared_ptr<Tarkamon::User> MakeUser(int gold, int ruby, int xp, std::string name, bool guest = false) {
  auto user = std::make_shared<Tarkamon::User>();
  user->Account.UserId = "player-1";
  user->Account.IsGuest = guest;
  user->Profile.DisplayName = std::move(name);
  user->Wallet.Gold = gold;
  user->Wallet.Ruby = ruby;
  user->Stats.Xp = xp;
  user->Stats.Score = 420;
  return user;
}

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    // Input, settings, client session and analytics are shared by the whole process, so each test
    // clears what an earlier one may have left.
    engine::Input::Reset();
    engine::settings::Install(nullptr);
    Tarkamon::TarkamonClient::Reset();
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    // The id is kept because the destructor needs it to take the sink out again.
    sinkId = engine::analytics::AddSink(analytics);
    engine::RenderOptions o;
    o.headless = true;
    o.title = "menu test";
    render = std::make_unique<engine::RenderContext>(o);
    render->Attach(h.Engine());
    Tarkamon::menu::RegisterMenuScene(h.Engine());
    // The game and sign-in scenes are bare roots, so a test can follow a scene change by name
    // without building either screen.
    h.Engine().RegisterScene(Tarkamon::flow::kGameScene, [](engine::Scene& s) { s.CreateRoot("Match"); });
    h.Engine().RegisterScene(Tarkamon::flow::kAuthScene, [](engine::Scene& s) { s.CreateRoot("SignIn"); });
  }
  ~MenuFixture() override {
    // The renderer is detached while the engine it was attached to still exists.
    render->Detach();
    engine::analytics::RemoveSink(sinkId);
    Tarkamon::TarkamonClient::Reset();
    engine::settings::Install(nullptr);
    engine::Input::Reset();
  }

  // Opens the menu and lets its opening motion (the bottom bar gliding into place) finish.
  void OpenMenu() {
    h.Engine().LoadScene(Tarkamon::flow::kMenuScene);
    h.RunSeconds(0.5);
  }
  std::string SceneName() { return h.Engine().ActiveScene() ? h.Engine().ActiveScene()->Name() : ""; }

  engine::Node* Find(const std::string& name) {
    // The active scene is searched before the persistent one and wins when both have the name.
    // There may be no active scene, hence the null check.
    for (engine::Scene* scene : {h.Engine().ActiveScene(), &h.Engine().PersistentScene()})
      if (scene)
        for (const auto& root : scene->Roots())
          if (engine::Node* hit = FindIn(root.get(), name)) return hit;
    return nullptr;
  }
  template <class T>
  T* Get(const std::string& name) {
    engine::Node* n = Find(name);
    // Null stands for a missing node as well as for a node without the component.
    return n ? n->GetComponent<T>() : nullptr;
  }
  std::string TextOf(const std::string& name) {
    auto* t = Get<engine::Text>(name);
    // A missing text comes back as a readable marker, so a failed comparison names the node
    // instead of crashing.
    return t ? t->GetText() : "<missing " + name + ">";
  }

  static engine::Vec2 Centre(engine::Node* node) {
    // Needs a node that exists and has a RectTransform; neither is checked here.
    return node->GetComponent<engine::RectTransform>()->WorldRect().Center();
  }
  void Tap(engine::Vec2 p) {
    // Press and release get a frame each, so the interface sees the button go down before it comes
    // up.
    engine::Input::QueueMouseButton(0, true, p);
    h.Step();
    engine::Input::QueueMouseButton(0, false, p);
    h.Step();
  }
  void TapNode(const std::string& name) {
    engine::Node* n = Find(name);
    ASSERT_NE(n, nullptr) << name;
    Tap(Centre(n));
  }
  // A press at `from`, `steps` moves of `step` each one frame apart, and a release where it ends.
  void Drag(engine::Vec2 from, engine::Vec2 step, int steps, double frame = -1) {
    engine::Input::QueueMouseButton(0, true, from);
    h.Step(frame);
    engine::Vec2 p = from;
    // From (100, 100) with a step of (10, 0) and three steps, the pointer visits x = 110, 120 and
    // 130 and is released at 130. With zero steps this is a plain tap.
    for (int i = 0; i < steps; ++i) {
      p = p + step;
      engine::Input::QueueMouseMove(p);
      h.Step(frame);
    }
    engine::Input::QueueMouseButton(0, false, p);
    h.Step(frame);
  }
  std::vector<std::string> Navigation() {
    std::vector<std::string> out;
    for (const auto& n : analytics->DesignNames())
      if (n.rfind("Navigation:", 0) == 0) out.push_back(n);
    return out;
  }

  // Declared before the renderer, so it is built first and destroyed last. One step is 1/60 s,
  // which makes the half second in OpenMenu about 30 frames.
  testing_support::EngineHarness h{1.0 / 60};
  std::unique_ptr<engine::RenderContext> render;
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  testing_support::RecordingFeedback feedback;
  // Another name for the feedback's own list, not a copy, so it grows as sounds are played.
  std::vector<std::string>& sounds = feedback.played;
  engine::log::CaptureSink logs;
};

}  // namespace menu_test
