#include "reference_stage.hpp"

#include <chrono>
#include <thread>
#include <utility>

#include "content/catalogue/rarity_manager.hpp"
#include "devtools/match/match_preview.hpp"
#include "devtools/previews/sample_data.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device_id.hpp"
#include "engine/input/input.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/auth/auth_scene.hpp"
#include "screens/loading/loading_scene.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/menu/info/info_pages.hpp"
#include "screens/menu/leaderboard/leaderboard_panel.hpp"
#include "screens/menu/menu_scene.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "screens/tutorial/tutorial_scenes.hpp"
#include "services/flow/scene_names.hpp"
#include "support/watched_loader.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/templates/template_components.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace reference_pictures {

namespace {

using Tarkamon::UiController;

constexpr double kFrame = 1.0 / 60;
// A load that has not arrived after this much real time has failed the stage, not the picture.
constexpr auto kLoadPatience = std::chrono::seconds(20);
// Long enough for every opening motion of a menu page or a pop-up.
constexpr double kMenuSettle = 1.5;
// The match's intro, the clouds lifting and the camera's flight onto the player's castle.
constexpr double kMatchSettle = 12;
// A result panel's rays and reward rows come in one after the other.
constexpr double kPanelSettle = 5;

}  // namespace

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"loading", "the start-up screen"},
      {"sign_in", "the sign-in screen"},
      {"menu_home", "the menu's home page"},
      {"shop", "the shop page"},
      {"inventory", "the inventory page"},
      {"leaderboard", "the leaderboard page"},
      {"match_map", "the match map with the players bar"},
      {"question_panel", "the question panel"},
      {"end_panel_win", "the end panel of a won match"},
      {"tutorial", "the tutorial"},
      {"profile", "the profile pop-up"},
      {"settings", "the settings page"},
  };
  return screens;
}

Stage::Stage() {
  engine::settings::Install(nullptr);
  engine::config::Reset();
  session.emplace();
  Tarkamon::TarkamonClient::Reset();
  // Nothing listens there: every request fails at once, the same way on every run.
  Tarkamon::TarkamonClient::SetBaseUrl("http://127.0.0.1:9");
  engine::config::Set("socket_url", "ws://127.0.0.1:9");
  // The stored settings a player who has been here before has; the device id is shown on some screens.
  engine::settings::Current().SetString(engine::device::kDeviceIdKey, "00000000-0000-4000-8000-000000000028");
  engine::Input::Reset();
  engine::analytics::PrimaryService::Instance().Reset();
  engine::analytics::PrimaryService::Instance().Initialize();
  auto owned = std::make_unique<testing_support::WatchedLoader>();
  loader = owned.get();
  engine::content::InstallLoader(std::move(owned));

  engine::RenderOptions options;
  options.headless = true;
  options.title = "reference screens";
  render = std::make_unique<engine::RenderContext>(options);
  render->Attach(harness.Engine());

  engine::Engine& e = harness.Engine();
  Tarkamon::startup::RegisterLoadingScene(e);
  Tarkamon::auth::RegisterAuthScene(e);
  Tarkamon::menu::RegisterMenuScene(e);
  Tarkamon::scene::RegisterGameScene(e, Tarkamon::scene::MatchPreviewExtension());
  Tarkamon::tutorial::RegisterTutorialScenes(e);
  Tarkamon::templates::InstallTemplateComponents();
  e.PersistentScene().CreateRoot("RarityManager")->AddComponent<Tarkamon::RarityManager>()->LoadDefaultFrames();
  // The rarity frames are in before any page builds its tiles, as the start-up sequence leaves them.
  WaitForLoads();
}

Stage::~Stage() { render->Detach(); }

Stage::Restore::~Restore() {
  engine::content::InstallLoader(nullptr);
  engine::config::Reset();
  Tarkamon::TarkamonClient::Reset();
  engine::settings::Install(nullptr);
}

bool Stage::WaitForLoads() {
  if (loader->WaitUntilIdle(harness, kLoadPatience)) return true;
  failure = "a picture did not arrive from the content loader";
  return false;
}

void Stage::Run(double seconds) {
  const int frames = int(seconds / kFrame + 0.5);
  for (int i = 0; i < frames && failure.empty(); ++i) {
    if (!WaitForLoads()) return;
    harness.Step(kFrame);
  }
  WaitForLoads();
}

bool Stage::LoadScene(const char* name) {
  harness.Engine().LoadScene(name);
  harness.Step(kFrame);
  auto* scene = harness.Engine().ActiveScene();
  if (!scene || scene->Name() != name) {
    failure = std::string("the scene '") + name + "' did not load";
    return false;
  }
  return true;
}

template <class View>
bool Stage::OpenPanel() {
  auto* controller = UiController::Instance();
  View* view = controller ? controller->GetPanel<View>() : nullptr;
  if (!view) {
    failure = "the menu has no such pop-up";
    return false;
  }
  view->Open();
  return true;
}

bool Stage::MenuPage(int page) {
  auto* slider = harness.Engine().FindObjectOfType<Tarkamon::MenuSlider>();
  if (!slider) {
    failure = "the menu has no page slider";
    return false;
  }
  slider->GoToPage(page);
  return true;
}

bool Stage::Match(const char* preview) {
  // The canned match: its player, opponent, scores and question come with the preview, not from a session.
  Tarkamon::TarkamonClient::SetUser(nullptr);
  engine::config::Set("match_preview", preview);
  return LoadScene(Tarkamon::flow::kGameScene);
}

std::vector<Tarkamon::theme::SmallText> Stage::SmallTexts() {
  std::vector<Tarkamon::theme::SmallText> found;
  for (engine::Scene* scene : {harness.Engine().ActiveScene(), &harness.Engine().PersistentScene()}) {
    if (!scene) continue;
    auto more = Tarkamon::theme::TextsBelowMinimum(*scene);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

std::optional<engine::Pixels> Stage::Render(const std::string& screen) {
  namespace sample = Tarkamon::menu::sample;
  using Tarkamon::MenuSlider;
  const bool inMenu = screen == "menu_home" || screen == "shop" || screen == "inventory" || screen == "leaderboard" ||
                      screen == "profile" || screen == "settings";
  if (inMenu) {
    // The prepared player: a guest past the tutorial, with the sample wallet, inventory and shop.
    engine::settings::Current().SetInt("Tuturial", 1);
    Tarkamon::TarkamonClient::SetToken("reference-guest");
    auto player = sample::Player();
    // The wallet as it was last shown, so no coins or rubies fly in to count it up.
    engine::settings::Current().SetInt("gold", player->Wallet.Gold);
    engine::settings::Current().SetInt("ruby", player->Wallet.Ruby);
    Tarkamon::TarkamonClient::SetUser(player);
    Tarkamon::TarkamonClient::SetShop(sample::Catalogue(40));
    if (!LoadScene(Tarkamon::flow::kMenuScene)) return std::nullopt;
    Run(0.5);
  }

  bool reached = failure.empty();
  double settle = kMenuSettle;
  if (screen == "loading") {
    reached = LoadScene(Tarkamon::flow::kLoadingScene);
    settle = 0.5;
  } else if (screen == "sign_in") {
    reached = LoadScene(Tarkamon::flow::kAuthScene);
  } else if (screen == "tutorial") {
    reached = LoadScene(Tarkamon::flow::kTutorialScene);
    settle = 2;
  } else if (screen == "menu_home") {
    reached = reached && MenuPage(MenuSlider::kHome);
  } else if (screen == "shop") {
    reached = reached && MenuPage(MenuSlider::kShop);
  } else if (screen == "inventory") {
    reached = reached && MenuPage(MenuSlider::kAssets);
  } else if (screen == "leaderboard") {
    reached = reached && MenuPage(MenuSlider::kLeague);
    if (reached) {
      // No backend answers the board's fetch: the sample board stands in for it.
      Run(0.1);
      if (auto* board = UiController::Instance()->GetPanel<Tarkamon::LeaderboardPanel>())
        board->LoadEntries(sample::Board());
    }
  } else if (screen == "profile") {
    reached = reached && OpenPanel<Tarkamon::Menu_ProfilePanel>();
  } else if (screen == "settings") {
    reached = reached && OpenPanel<Tarkamon::Menu_SettingOptionPanel>();
  } else if (screen == "match_map") {
    reached = Match("bar");
    if (reached) {
      // The canned match opens under the clouds; they lift as they do when a match starts.
      Run(0.5);
      auto* manager = Tarkamon::scene::GameManager::Instance();
      if (manager && manager->cloudParent) manager->cloudParent->StartCloud();
    }
    settle = kMatchSettle;
  } else if (screen == "question_panel") {
    reached = Match("question");
    settle = kPanelSettle;
  } else if (screen == "end_panel_win") {
    reached = Match("end_win");
    settle = kPanelSettle;
  } else {
    failure = "no such screen: " + screen;
    return std::nullopt;
  }
  if (!reached) return std::nullopt;
  Run(settle);
  if (!failure.empty()) return std::nullopt;
  // The last frame is drawn whether or not anything changed, so the read-back is this frame's picture.
  render->RequestRedraw();
  harness.Step(0);
  return render->ReadPixels();
}

}  // namespace reference_pictures
