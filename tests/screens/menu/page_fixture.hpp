// The meta-game pages on a headless engine: an interface canvas with a page node, the event system, analytics
// events captured, the rarity frames and content templates the pages use, a clean session store, and (for the
// tests that need it) the real stand-in backend on loopback with a fresh database and a signed-in guest.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/catalogue/player_visual_cache.hpp"
#include "content/catalogue/rarity_manager.hpp"
#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/api/shop_api.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/scroll/item_icons.hpp"
#include "server/app/server.hpp"
#include "services/session/session.hpp"
#include "support/temp_dir.hpp"
#include "ui/templates/template_components.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace menu_test {

class PageFixture : public ui_test::UiFixture {
 protected:
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  PageFixture() {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    freshSession.emplace();
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(capture);
    Tarkamon::templates::InstallTemplateComponents();
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    engine::CreateNode("RarityManager")->AddComponent<Tarkamon::RarityManager>();
    page = engine::ui::CreateStretched(canvas, "Page");
  }
  ~PageFixture() override {
    engine::analytics::RemoveSink(sinkId);
    if (server) server->Stop();
    freshSession.reset();
  }

  // The view stack, made after the pages as the menu scene does.
  Tarkamon::UiController* StartController() {
    controller = engine::CreateNode("UiController")->AddComponent<Tarkamon::UiController>();
    controller->UiCanvas = canvas;
    return controller;
  }

  // A press and release at a point of the reference screen (y up), a frame each.
  void TapAt(engine::Vec2 p) {
    engine::Input::QueueMouseButton(0, true, p);
    harness.Step();
    engine::Input::QueueMouseButton(0, false, p);
    harness.Step();
  }
  void Tap(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    auto* rect = node->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    TapAt(rect->WorldRect().Center());
  }
  // Frames until pred holds; real sleeps let the HTTP client's and the loader's threads work.
  bool Until(const std::function<bool()>& pred, int maxFrames = 3000) {
    return harness.RunUntil(pred, maxFrames, -1, 1);
  }
  void Settle(int frames = 60) {
    for (int i = 0; i < frames; ++i) harness.RunUntil([] { return false; }, 1, -1, 1);
  }
  template <class T>
  T Await(engine::Task<T> task) {
    if (!Until([&] { return task.Done(); })) throw std::runtime_error("the call did not finish");
    return task.Result();
  }

  std::vector<std::string> Events() const { return capture->DesignNames(); }
  size_t CountEvent(const std::string& name) const {
    size_t n = 0;
    for (const auto& e : Events()) n += e == name;
    return n;
  }
  static std::string TextOf(engine::Node* node) {
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string("<no text>");
  }

  // --- The stand-in backend
  void StartBackend() {
    tarkamon::server::ServerOptions options;
    options.DatabaseFile = dir.Path() / "server.db";
    options.Matches = false;
    options.RequestLogLevel = engine::log::Level::Info;
    server = std::make_unique<tarkamon::server::Server>(options);
    server->Start();
    Tarkamon::TarkamonClient::SetBaseUrl(server->BaseUrl());
  }
  // Signs a new guest in and loads its data and the shop into the session store, as the start-up does.
  std::string SignInGuest(const std::string& device) {
    std::string token = Await(Tarkamon::AuthEventAPI::RegisterAsGuest(device));
    Tarkamon::TarkamonClient::SetToken(token);
    auto user = Await(Tarkamon::UserAPI::Get());
    Tarkamon::TarkamonClient::SetUser(user);
    Await(Tarkamon::ShopAPI::GetProducts());
    return user->Account.UserId;
  }

  testing_support::TempDir dir;
  std::shared_ptr<engine::analytics::CaptureSink> capture = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  engine::Node* page = nullptr;
  Tarkamon::UiController* controller = nullptr;
  std::unique_ptr<tarkamon::server::Server> server;
};

}  // namespace menu_test
