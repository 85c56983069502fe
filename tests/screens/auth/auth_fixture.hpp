// The "Auth" scene against the real stand-in backend on loopback (REST only, its clock moved by the test), driven
// as a player would: taps on the nodes' screen positions and typed text. The scenes it leads to are empty
// stand-ins; the error panel is the real one.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/auth/auth_scene.hpp"
#include "screens/auth/code_file_hint.hpp"
#include "server/app/server.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace auth_testing {

// The backend's clock, moved by the test (read from the backend's threads).
class BackendClock final : public engine::ClockSource {
 public:
  double Now() const override { return static_cast<double>(ms.load()) / 1000.0; }
  std::chrono::system_clock::time_point UtcNow() const override {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms.load()));
  }
  void Advance(std::chrono::seconds s) { ms += std::chrono::duration_cast<std::chrono::milliseconds>(s).count(); }

 private:
  std::atomic<std::int64_t> ms{1767225600000};
};

inline engine::Node* FindDeep(engine::Node* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->Name() == name) return root;
  for (const auto& child : root->Children())
    if (engine::Node* found = FindDeep(child.get(), name)) return found;
  return nullptr;
}

class AuthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    Tarkamon::TarkamonClient::Reset();
    engine::device::SetUrlOpenerProgram("true");
    engine::Input::Reset();
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(analytics);

    tarkamon::server::ServerOptions options;
    options.DatabaseFile = dir.Path() / "server.db";
    options.DataDirectory = dir.Path();
    options.Clock = &backendClock;
    options.Matches = false;
    backend = std::make_unique<tarkamon::server::Server>(options);
    backend->Start();
    Tarkamon::TarkamonClient::SetBaseUrl(backend->BaseUrl());
    Tarkamon::auth::SetEmbeddedCodeFile(backend->CodeFile().string());

    engine::RenderOptions render;
    render.headless = true;
    context = std::make_unique<engine::RenderContext>(render);
    context->Attach(harness.Engine());
    for (const char* name : {"Loading", "tut", "Menu", "Tuturial"})
      harness.Engine().RegisterScene(name, [](engine::Scene&) {});
    Tarkamon::auth::RegisterAuthScene(harness.Engine());
    panel = harness.Engine().PersistentScene().CreateRoot("ErrorPanel")->AddComponent<Tarkamon::ErrorPanel>();
  }

  void TearDown() override {
    context->Detach();
    context.reset();
    engine::Input::Reset();
    engine::analytics::RemoveSink(sinkId);
    engine::device::SetUrlOpenerProgram("");
    Tarkamon::auth::SetEmbeddedCodeFile("");
    Tarkamon::TarkamonClient::Reset();
    engine::config::Reset();
    engine::settings::Install(nullptr);
  }

  void OpenAuth() {
    harness.Engine().LoadScene("Auth");
    Frames(5);
  }

  std::string Scene() const { return harness.Engine().ActiveScene() ? harness.Engine().ActiveScene()->Name() : ""; }
  Tarkamon::UiController* Controller() const { return Tarkamon::UiController::Instance(); }
  engine::Node* View(const std::string& name) const {
    for (const auto& root : harness.Engine().ActiveScene()->Roots())
      if (engine::Node* found = FindDeep(root.get(), name)) return found;
    return nullptr;
  }
  bool ViewOpen(const std::string& name) const {
    engine::Node* v = View(name);
    return v && v->ActiveInHierarchy();
  }
  engine::Node* In(const std::string& view, const std::string& name) const { return FindDeep(View(view), name); }
  engine::InputField* Field(const std::string& view, const std::string& name) const {
    engine::Node* n = In(view, name);
    return n ? n->GetComponent<engine::InputField>() : nullptr;
  }
  engine::Button* ButtonIn(const std::string& view, const std::string& name) const {
    engine::Node* n = In(view, name);
    return n ? n->GetComponent<engine::Button>() : nullptr;
  }

  // A tap on the centre of the node as it is on screen; the frames around it let animations settle first.
  void Tap(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    Frames(30);
    auto* rect = node->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const engine::Vec2 centre = rect->WorldRect().Center();
    engine::Input::QueueMouseButton(0, true, centre);
    harness.Step();
    engine::Input::QueueMouseButton(0, false, centre);
    harness.Step();
  }
  void Tap(const std::string& view, const std::string& name) { Tap(In(view, name)); }
  void Type(const std::string& text) {
    engine::Input::QueueText(text);
    harness.Step();
  }
  void Key(engine::Key key) {
    engine::Input::QueueKey(key);
    harness.Step();
    harness.Step();
  }
  void Frames(int n) { harness.RunFrames(n); }
  // Frames with short real sleeps, for the HTTP client's thread.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 3000) {
    return harness.RunUntil(pred, maxFrames, 1.0 / 60, 2);
  }

  // The code the backend holds for a number (its file keeps the valid ones), how many valid codes it holds, and how
  // many it has sent in all.
  std::string LastCode(const std::string& phone) const {
    std::ifstream in(backend->CodeFile());
    std::string line, code;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string number, value;
      fields >> number >> value;
      if (number == phone) code = value;
    }
    return code;
  }
  int CodesWritten() const {
    std::ifstream in(backend->CodeFile());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) ++n;
    return n;
  }
  int CodesSent() const { return log.Count(engine::log::Level::Info, "[auth] code for "); }
  int DesignCount(const std::string& prefix) const {
    int n = 0;
    for (const auto& name : analytics->DesignNames()) n += name.rfind(prefix, 0) == 0;
    return n;
  }

  // Types a number on the phone view and continues; waits until a code view or the panel is up.
  void EnterPhone(const std::string& typed) {
    Tap("View_PhoneNumber", "identifierInput");
    Type(typed);
    Tap("View_PhoneNumber", "continueButton");
    ASSERT_TRUE(RunUntil([&] { return ViewOpen("View_Verify") || ViewOpen("View_NewVerify") || panel->IsShown(); }));
    Frames(2);
  }

  testing_support::TempDir dir;
  BackendClock backendClock;
  std::unique_ptr<tarkamon::server::Server> backend;
  mutable testing_support::EngineHarness harness{1.0 / 60};
  std::unique_ptr<engine::RenderContext> context;
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  engine::log::CaptureSink log;
  Tarkamon::ErrorPanel* panel = nullptr;
};

}  // namespace auth_testing
