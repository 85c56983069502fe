// Draws the main menu offscreen with a made-up player and writes one picture per page and pop-up:
//   tarkamon-menu-preview --out DIR [--size 1080x1920] [--name TEXT] [--gold N] [--ruby N] [--guest]
// The clock is virtual, so the motion of each screen is finished when its picture is taken.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_context.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/info/info_pages.hpp"
#include "screens/menu/menu_scene.hpp"
#include "screens/menu/packages/package_controller.hpp"
#include "screens/menu/packages/package_queue_manager.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/search/menu_searching_panel.hpp"
#include "screens/menu/shell/menu_home_panel.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/templates/template_components.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace {

using namespace Tarkamon;

struct Preview {
  engine::VirtualClock clock;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::RenderContext> render;
  std::filesystem::path out;

  Preview(int width, int height, std::filesystem::path dir) : out(std::move(dir)) {
    engine::SetClock(&clock);
    engine = std::make_unique<engine::Engine>();
    engine::Time::Reset();
    engine::RenderOptions o;
    o.headless = true;
    o.title = "menu preview";
    o.windowWidth = width;
    o.windowHeight = height;
    render = std::make_unique<engine::RenderContext>(o);
    render->Attach(*engine);
    menu::RegisterMenuScene(*engine);
    // Content templates get their images from the interface kit, as in the game.
    templates::InstallTemplateComponents();
  }
  ~Preview() {
    render->Detach();
    engine.reset();
    render.reset();
    engine::SetClock(nullptr);
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      clock.Advance(1.0 / 60);
      engine->Step();
    }
  }
  void Shot(const std::string& name) {
    Run(0.6);
    const auto file = out / (name + ".png");
    std::printf("%s %s\n", render->SavePng(file) ? "wrote" : "FAILED", file.string().c_str());
  }
  UiController& Views() { return *UiController::Instance(); }
};

template <class T>
std::shared_ptr<T> Load(Preview& p, const char* id) {
  auto task = GameData::Get<T>(id);
  for (int i = 0; i < 600 && !task.Done(); ++i) p.Run(1.0 / 60);
  return task.Done() ? task.Result() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pictures of the main menu"};
  std::string out,
      size = "540x960",
      name = "سارا رضایی‌نژاد از تیم قهرمانان جدول رده‌بندی هفته";
  int gold = 1234567, ruby = 8900;
  bool guest = false;
  app.add_option("--out", out, "directory for the pictures")->required();
  app.add_option("--size", size, "window size WIDTHxHEIGHT")->capture_default_str();
  app.add_option("--name", name, "the player's display name");
  app.add_option("--gold", gold, "gold in the wallet")->capture_default_str();
  app.add_option("--ruby", ruby, "rubies in the wallet")->capture_default_str();
  app.add_flag("--guest", guest, "the player is a guest");
  CLI11_PARSE(app, argc, argv);
  int width = 540, height = 960;
  if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "--size must be WIDTHxHEIGHT\n");
    return 2;
  }
  std::filesystem::create_directories(out);

  Preview p(width, height, out);
  auto user = std::make_shared<User>();
  user->Account.UserId = "preview";
  user->Account.IsGuest = guest;
  user->Profile.DisplayName = name;
  user->Wallet.Gold = gold;
  user->Wallet.Ruby = ruby;
  user->Stats = {.Xp = 4200, .Score = 1350, .WinCount = 7, .GameCount = 9};
  TarkamonClient::SetUser(user);
  PlayerVisualCache::Flag() = Load<FlagSO>(p, "flag_2");
  PlayerVisualCache::FlagBase() = Load<FlagBaseSO>(p, "flagbase_2");
  PlayerVisualCache::Castle() = Load<CastleSO>(p, "castle_3");

  p.engine->LoadScene(flow::kMenuScene);
  p.Shot("home");
  auto* pager = p.Views().GetPanel<MenuSlider>();
  const char* pages[] = {"page_shop", "page_assets", "page_home", "page_leaderboard"};
  for (int i : {0, 1, 3}) {
    pager->GoToPage(i);
    p.Shot(pages[i]);
  }
  pager->GoToHome();
  p.Run(0.6);

  auto popup = [&](const std::string& shot, const std::function<void()>& open, const std::function<void()>& close) {
    open();
    p.Shot(shot);
    close();
    p.Run(0.3);
  };
  popup(
      "search",
      [&] {
        p.Views().OpenView<Menu_SearchingPanel>();
        p.Run(4);
      },
      [&] { p.Views().GetPanel<Menu_SearchingPanel>()->Disconnect(); });
  popup(
      "hamburger", [&] { p.Views().OpenView<Menu_SettingPanel>(); }, [&] { p.Views().CloseView<Menu_SettingPanel>(); });
  popup(
      "settings", [&] { p.Views().OpenView<Menu_SettingOptionPanel>(); },
      [&] { p.Views().CloseView<Menu_SettingOptionPanel>(true); });
  popup(
      "rules", [&] { p.Views().OpenView<Menu_RulePage>(); }, [&] { p.Views().CloseView<Menu_RulePage>(true); });
  popup(
      "credits", [&] { p.Views().OpenView<Menu_CreatorPage>(); }, [&] { p.Views().CloseView<Menu_CreatorPage>(true); });
  popup(
      "news", [&] { p.Views().OpenView<Menu_News>(); }, [&] { p.Views().CloseView<Menu_News>(); });
  popup(
      "profile", [&] { p.Views().OpenView<Menu_ProfilePanel>(); }, [&] { p.Views().CloseView<Menu_ProfilePanel>(); });
  popup(
      "no_connection", [&] { p.Views().OpenView<NoConnectionMenu>(); },
      [&] { p.Views().CloseView<NoConnectionMenu>(); });
  popup(
      "guest_panel", [&] { p.Views().GetPanel<View_Main>()->guestConvertPanel->SetActive(true); },
      [&] { p.Views().GetPanel<View_Main>()->guestConvertPanel->SetActive(false); });

  // A package of each stage, then its reveal.
  auto reward = std::make_shared<Reward>(Reward{"rare", "castle_2", "castle", false, 6, 80});
  auto* queue = PackageQueueManager::Instance();
  queue->AddPackageToQueue(reward);
  queue->ProcessNextPackage();
  p.Shot("package_1");
  auto* controller = queue->Current()->GetComponent<PackageController>();
  controller->HandleClick();
  p.Shot("package_2");
  controller->HandleClick();
  p.Shot("package_3");
  controller->HandleClick();
  p.Run(1.5);
  p.Shot("reveal_gold");
  return 0;
}
