#include "app/screen_tour.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/application.hpp"
#include "engine/async/task.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device_id.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/settings.hpp"
#include "app/autoplay.hpp"
#include "engine/ui/button.hpp"
#include "flow/scene_names.hpp"
#include "menu/pager/menu_slider.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "ui/view_stack/ui_controller.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon::app {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a view's opening animation and for pictures loaded in the background.
constexpr double kSettleSeconds = 0.8;
constexpr double kSceneTimeoutSeconds = 30;
constexpr int kMenuPages = 4;

class Tour {
 public:
  Tour(Application& application, std::filesystem::path dir) : app(application), directory(std::move(dir)) {}

  int Run() {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
      engine::log::Error("[Tour] The directory '{}' cannot be made: {}", directory.string(), ec.message());
      return 1;
    }
    // A fresh player starts in the tutorial; the start-up scene is caught on the way.
    Settle(0.1);
    Shot(flow::kLoadingScene);
    if (WaitScene(flow::kTutorialScene)) VisitScene(flow::kTutorialScene);
    Load(flow::kVideoTutorialScene);
    Load(flow::kAuthScene);

    // The prepared player: a guest who has done the tutorial, as the tutorial's end leaves one.
    if (PrepareGuest()) {
      engine::settings::Current().SetInt("Tuturial", 1);
      app.GetEngine().LoadScene(flow::kLoadingScene);
      if (WaitScene(flow::kMenuScene)) {
        VisitScene(flow::kMenuScene);
        VisitMenuPages();
        VisitMatch();
      }
    }

    std::printf("tour: %d screen(s) written to %s, %d failed\n", written, directory.string().c_str(), failed);
    std::fflush(stdout);
    return failed == 0 && written > 0 ? 0 : 1;
  }

 private:
  void Frame() {
    app.Step();
    // The backend and the network clients run on their own threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  void Settle(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) Frame();
  }

  std::string SceneName() const {
    auto* scene = app.GetEngine().ActiveScene();
    return scene ? scene->Name() : std::string();
  }

  bool WaitScene(const std::string& name) {
    const auto end = Clock::now() + std::chrono::duration<double>(kSceneTimeoutSeconds);
    while (SceneName() != name && Clock::now() < end) Frame();
    if (SceneName() == name) return true;
    engine::log::Warning("[Tour] Scene '{}' not reached (still in '{}')", name, SceneName());
    ++failed;
    return false;
  }

  void Load(const std::string& name) {
    app.GetEngine().LoadScene(name);
    if (WaitScene(name)) VisitScene(name);
  }

  void Shot(const std::string& name) {
    Frame();
    const auto path = directory / (name + ".png");
    if (app.Render().SavePng(path)) {
      ++written;
    } else {
      engine::log::Error("[Tour] The picture '{}' was not written", path.string());
      ++failed;
    }
  }

  // The scene as it opens, then each view of its view stack on its own.
  void VisitScene(const std::string& scene) {
    Settle(kSettleSeconds);
    Shot(scene);
    auto* controller = UiController::Instance();
    if (!controller) return;
    for (UiView* view : controller->Views()) {
      if (view->AlwaysOpen || view->ActiveOnStart) continue;
      engine::Weak<UiView> alive(view);
      const std::string name = view->GetNode()->Name();
      // A full-screen view replaces the one showing, as the view stack does; a pop-up opens over it.
      std::vector<engine::Weak<UiView>> hidden;
      if (!view->IsPopUp)
        for (UiView* other : controller->Views())
          if (other != view && !other->AlwaysOpen && !other->IsPopUp && other->GetNode()->ActiveSelf()) {
            hidden.emplace_back(other);
            other->Close();
          }
      view->Open();
      Settle(kSettleSeconds);
      if (!alive) continue;
      Shot(scene + "_" + name);
      if (UiView* still = alive.Get()) still->Close();
      for (auto& other : hidden)
        if (UiView* back = other.Get()) back->Open();
      Settle(0.3);
    }
  }

  void VisitMenuPages() {
    auto* slider = app.GetEngine().FindObjectOfType<MenuSlider>();
    if (!slider) return;
    static constexpr const char* kPages[kMenuPages] = {"shop", "inventory", "home", "leaderboard"};
    for (int page = 0; page < kMenuPages; ++page) {
      slider->GoToPage(page);
      Settle(kSettleSeconds);
      Shot(std::string(flow::kMenuScene) + "_page" + std::to_string(page) + "_" + kPages[page]);
    }
    slider->GoToPage(2);
    Settle(0.3);
  }

  // A match against the backend's bot, from the menu's play button.
  void VisitMatch() {
    engine::Node* play = FindShown("playButton");
    auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
    if (!button) {
      engine::log::Warning("[Tour] No play button in the menu");
      ++failed;
      return;
    }
    button->Press();
    if (!WaitScene(flow::kGameScene)) return;
    Settle(12);  // the intro, the clouds lifting and the flight onto the player's castle
    Shot(std::string(flow::kGameScene) + "_match");
    VisitScene(flow::kGameScene);
  }

  bool PrepareGuest() {
    engine::Task<std::string> registering = AuthEventAPI::RegisterAsGuest(engine::device::UniqueIdentifier());
    const auto end = Clock::now() + std::chrono::duration<double>(kSceneTimeoutSeconds);
    while (!registering.Done() && Clock::now() < end) Frame();
    if (!registering.Done() || registering.Failed()) {
      engine::log::Error("[Tour] The tour's guest could not be registered");
      ++failed;
      return false;
    }
    TarkamonClient::SetToken(registering.Result());
    return true;
  }

  Application& app;
  std::filesystem::path directory;
  int written = 0, failed = 0;
};

}  // namespace

int RunScreenTour(Application& app, const std::filesystem::path& directory) { return Tour(app, directory).Run(); }

}  // namespace Tarkamon::app
