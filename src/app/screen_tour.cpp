#include "app/screen_tour.hpp"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/application.hpp"
#include "app/autoplay.hpp"
#include "devtools/match/match_preview.hpp"
#include "engine/async/task.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device_id.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/auth/code_file_hint.hpp"
#include "screens/auth/view_new_verify.hpp"
#include "screens/auth/view_phone_number.hpp"
#include "screens/auth/view_verify.hpp"
#include "screens/menu/inventory/inventory_item.hpp"
#include "screens/menu/inventory/inventory_panel.hpp"
#include "screens/menu/inventory/inventory_preview.hpp"
#include "screens/menu/leaderboard/leaderboard_panel.hpp"
#include "screens/menu/leaderboard/league_reward.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shop/shop_column.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_pages.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/type_check.hpp"
#include "ui/view_stack/ui_controller.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon::app {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a view's opening animation and for pictures loaded in the background.
constexpr double kSettleSeconds = 0.8;
constexpr double kSceneTimeoutSeconds = 30;
constexpr int kMenuPages = 4;
// The number the tour's player types to ask for a sign-in code.
constexpr const char* kTourPhone = "09120000000";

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
    flow::Go(flow::kAuthScene);
    // The sign-in scene as it opens; its code views after the player asked for a code, which they show.
    if (WaitScene(flow::kAuthScene)) VisitScene(flow::kAuthScene, [this] { AskForCode(); });

    // The prepared player: a guest who has done the tutorial, as the tutorial's end leaves one.
    if (PrepareGuest()) {
      engine::settings::Current().SetInt("Tuturial", 1);
      flow::Go(flow::Startup());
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
    flow::Go(name);
    if (WaitScene(name)) VisitScene(name);
  }

  void Shot(const std::string& name) {
    Frame();
    const auto path = directory / (name + ".png");
    ReportSmallTexts(name);
    if (app.Render().SavePng(path)) {
      ++written;
    } else {
      engine::log::Error("[Tour] The picture '{}' was not written", path.string());
      ++failed;
    }
  }

  // Every text a player reads is at least the theme's minimum: a smaller one fails the tour, named.
  void ReportSmallTexts(const std::string& screen) {
    for (engine::Scene* scene : {app.GetEngine().ActiveScene(), &app.GetEngine().PersistentScene()}) {
      if (!scene) continue;
      for (const auto& small : theme::TextsBelowMinimum(*scene)) {
        engine::log::Warning("[Tour] {}: the text '{}' at {} is {:.0f} at the reference size (at least {})", screen,
                             small.text, small.path, small.size, theme::MinimumTextSize);
        ++failed;
      }
    }
  }

  // The scene as it opens, then (after `prepare`, what a player does there first) each view of its view stack on
  // its own.
  void VisitScene(const std::string& scene, const std::function<void()>& prepare = {}) {
    Settle(kSettleSeconds);
    Shot(scene);
    if (prepare) prepare();
    auto* controller = UiController::Instance();
    if (!controller) return;
    for (UiView* view : controller->Views()) {
      if (view->AlwaysOpen || view->ActiveOnStart) continue;
      // The views of a menu page need the page in view and what the player tapped there: VisitMenuPages.
      if (InsideMenuPage(view)) continue;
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

  bool InsideMenuPage(const UiView* view) const {
    auto* slider = app.GetEngine().FindObjectOfType<MenuSlider>();
    if (!slider || !slider->content) return false;
    const engine::Node* strip = slider->content->GetNode();
    return view->GetNode() != strip && view->GetNode()->IsChildOf(strip);
  }

  static bool Shown(const UiView* view) { return view && view->GetNode()->ActiveInHierarchy(); }

  // Presses the button, lets the opening animation run and takes the picture when `view` opened.
  template <class View>
  bool PressAndShoot(engine::Button* button, const std::string& name) {
    if (!button) return false;
    button->Press();
    Settle(kSettleSeconds);
    auto* view = UiController::Instance() ? UiController::Instance()->GetPanel<View>() : nullptr;
    if (!Shown(view)) return false;
    Shot(name);
    view->Close();
    Settle(0.3);
    return true;
  }

  void Missed(const std::string& name) {
    engine::log::Warning("[Tour] The screen '{}' could not be opened", name);
    ++failed;
  }

  void VisitMenuPages() {
    auto* slider = app.GetEngine().FindObjectOfType<MenuSlider>();
    if (!slider) return;
    static constexpr const char* kPages[kMenuPages] = {"shop", "inventory", "home", "leaderboard"};
    for (int page = 0; page < kMenuPages; ++page) {
      slider->GoToPage(page);
      Settle(kSettleSeconds);
      const std::string name = std::string(flow::kMenuScene) + "_page" + std::to_string(page) + "_" + kPages[page];
      Shot(name);
      if (page == MenuSlider::kShop) VisitShop(name);
      if (page == MenuSlider::kAssets) VisitInventory(name);
      if (page == MenuSlider::kLeague) VisitLeaderboard(name);
    }
    slider->GoToPage(MenuSlider::kHome);
    Settle(0.3);
  }

  // The first pack opens the product page, the first gold or ruby offer the offer page; the column's end is shown
  // too, with its last sections.
  void VisitShop(const std::string& page) {
    auto* shop = UiController::Instance() ? UiController::Instance()->GetPanel<Menu_ShopPanel>() : nullptr;
    if (!shop) return Missed(page + "_shop");
    std::string packId, offerId;
    for (const auto& row : shop->Column()) {
      if (row.pack && packId.empty()) packId = row.pack->PublicID;
      for (const auto& p : row.products)
        if (offerId.empty() && menu::IsCurrency(p.Product.Category)) offerId = p.Product.PublicID;
    }
    auto tap = [&](const std::string& id) -> engine::Button* {
      if (id.empty() || !shop->ScrollTo(id)) return nullptr;
      Settle(kSettleSeconds);
      ShopItem* tile = shop->TileFor(id);
      return tile ? tile->button : nullptr;
    };
    if (!PressAndShoot<Menu_ShopPageproduct>(tap(packId), page + "_ShopPageproduct")) Missed(page + "_ShopPageproduct");
    if (!PressAndShoot<Menu_ShopPage>(tap(offerId), page + "_ShopPage")) Missed(page + "_ShopPage");
    BuyAFlag(*shop, tap);
    // Each later collection from its header, then the column's end.
    for (size_t i = 1; shop->list && i < shop->Column().size(); ++i)
      if (shop->Column()[i].kind == menu::ShopRow::Kind::Header && shop->Column()[i].collection) {
        shop->list->ScrollToIndex(i);
        Settle(kSettleSeconds);
        Shot(page + "_" + shop->Column()[i].collection->PublicID);
      }
    if (!shop->Column().empty() && shop->list) {
      shop->list->ScrollToIndex(shop->Column().size() - 1);
      Settle(kSettleSeconds);
      Shot(page + "_end");
      shop->list->ScrollToIndex(0);
      Settle(0.3);
    }
  }

  // The cheapest flag the wallet pays for in gold is bought as a player buys it, so the inventory has an item
  // besides the chosen ones (the chosen item opens no preview).
  template <class Tap>
  void BuyAFlag(Menu_ShopPanel& shop, const Tap& tap) {
    const auto& user = TarkamonClient::User();
    const int gold = user ? user->Wallet.Gold : 0;
    const ShopProduct* cheapest = nullptr;
    for (const auto& row : shop.Column())
      for (const auto& p : row.products)
        if (p.Product.Category == "flag" && p.Product.PriceType == "gold" && !p.Bought && p.Product.Price <= gold &&
            (!cheapest || p.Product.Price < cheapest->Product.Price))
          cheapest = &p;
    if (!cheapest) return;
    const std::string id = cheapest->Product.PublicID;
    engine::Button* tile = tap(id);
    auto* page = UiController::Instance()->GetPanel<Menu_ShopPageproduct>();
    if (!tile || !page) return;
    tile->Press();
    Settle(kSettleSeconds);
    if (!Shown(page) || !page->actionButton) return;
    page->actionButton->Press();
    const auto end = Clock::now() + std::chrono::duration<double>(kSceneTimeoutSeconds);
    Settle(0.3);
    while ((shop.PurchaseInFlight() || shop.Refreshing()) && Clock::now() < end) Frame();
    Settle(kSettleSeconds);
    if (Shown(page)) page->Close();
    Settle(0.3);
  }

  // Each tab as its button shows it, then the preview of the first item that opens one (the chosen item does not).
  void VisitInventory(const std::string& page) {
    auto* inventory = UiController::Instance() ? UiController::Instance()->GetPanel<Menu_InventoryPanel>() : nullptr;
    if (!inventory) return Missed(page + "_tabs");
    const std::pair<engine::Button*, const char*> tabs[] = {{inventory->flagPanelButton, "flags"},
                                                            {inventory->flagbasePanelButton, "flagbases"},
                                                            {inventory->emojiPanelButton, "stickers"},
                                                            {inventory->castelPanelButton, "castles"}};
    for (const auto& [button, tab] : tabs) {
      if (!button) continue;
      button->Press();
      Settle(kSettleSeconds);
      Shot(page + "_" + tab);
    }
    bool previewed = false;
    for (engine::Button* tab : {inventory->flagPanelButton, inventory->castelPanelButton}) {
      if (!tab || previewed) continue;
      tab->Press();
      Settle(kSettleSeconds);
      for (auto* item : inventory->GetNode()->GetComponentsInChildren<menu::InventoryItem>(false)) {
        auto* button = item->GetNode()->GetComponentInChildren<engine::Button>(false);
        if ((previewed = PressAndShoot<Menu_InventoryPage>(button, page + "_InventoryPage"))) break;
      }
    }
    if (inventory->castelPanelButton) inventory->castelPanelButton->Press();
    Settle(0.3);
    if (!previewed) Missed(page + "_InventoryPage");
  }

  // The league tab (the panel's "rewards" button; its "league" button is the top players' tab), and the pop-up of
  // its first tier.
  void VisitLeaderboard(const std::string& page) {
    auto* board = UiController::Instance() ? UiController::Instance()->GetPanel<LeaderboardPanel>() : nullptr;
    if (!board || !board->rewardsButton) return Missed(page + "_league");
    board->rewardsButton->Press();
    Settle(kSettleSeconds);
    Shot(page + "_league");
    engine::Button* first = nullptr;
    for (auto* button : board->GetNode()->GetComponentsInChildren<engine::Button>(false))
      if (button->GetNode()->Parent() && button->GetNode()->Parent()->Parent() &&
          button->GetNode()->Parent()->Parent()->Name().rfind("Tier_", 0) == 0) {
        first = button;
        break;
      }
    if (!PressAndShoot<Menu_LeagueReward>(first, page + "_LeagueReward")) Missed(page + "_LeagueReward");
    if (board->leagueButton) board->leagueButton->Press();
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
    // The match's panels opened on their own would show empty: each is shot in a canned state instead.
    VisitMatchPreviews();
  }

  // The match's panels that need a match's data (a question, the result with its rewards) are filled by the
  // scene's preview with canned data that agree with each other (a win has the higher score). Each is shot once
  // its panel is open with that data, after its own animation.
  void VisitMatchPreviews() {
    struct Preview {
      const char* what;
      double settle;
    };
    // The face-off is whole once both sides and the fight mark have faded in (3 s), before it fades out (4 s).
    static constexpr Preview kPreviews[] = {{"intro", 3.1}, {"bar", 1.5},    {"question", 1.5},
                                            {"verdict", 2}, {"hint", 1.5},   {"stickers", 1.5},
                                            {"end_win", 5}, {"end_lose", 5}, {"end_draw", 5}};
    for (const Preview& preview : kPreviews) {
      engine::config::Set("match_preview", preview.what);
      // The scene is the match scene already: the new preview is the one that outlives the old scene's.
      engine::Weak<scene::MatchPreview> previous(app.GetEngine().FindObjectOfType<scene::MatchPreview>());
      flow::Go(flow::kGameScene);
      Settle(0.3);
      if (!WaitScene(flow::kGameScene)) break;
      const std::string name = std::string(flow::kGameScene) + "_preview_" + preview.what;
      if (!WaitPreviewShown(previous)) {
        Missed(name);
        continue;
      }
      Settle(preview.settle);  // a result panel's rays and reward rows come in one after the other
      Shot(name);
    }
    engine::config::Set("match_preview", "");
  }

  // The reloaded scene's preview has its panel open with its canned data (its pictures and content load first).
  bool WaitPreviewShown(const engine::Weak<scene::MatchPreview>& previous) {
    const auto end = Clock::now() + std::chrono::duration<double>(kSceneTimeoutSeconds);
    auto shown = [&] {
      const auto* preview = previous ? nullptr : app.GetEngine().FindObjectOfType<scene::MatchPreview>();
      return preview && preview->Shown();
    };
    while (!shown() && Clock::now() < end) Frame();
    return shown();
  }

  // Types the tour's number into the phone view and asks for a code as a player does; done once the embedded
  // backend has the code and a code view is open.
  void AskForCode() {
    auto* controller = UiController::Instance();
    auto* phone = controller ? controller->GetPanel<View_PhoneNumber>() : nullptr;
    if (!phone || !phone->identifierInput || !phone->continueButton) return Missed("Auth_code");
    controller->OpenView<View_PhoneNumber>();
    Settle(0.3);
    phone->identifierInput->SetText(kTourPhone);
    Frame();
    phone->continueButton->Press();
    auto asked = [&] {
      return !auth::SentCode(kTourPhone).empty() &&
             (Shown(controller->GetPanel<View_Verify>()) || Shown(controller->GetPanel<View_NewVerify>()));
    };
    const auto end = Clock::now() + std::chrono::duration<double>(kSceneTimeoutSeconds);
    while (!asked() && Clock::now() < end) Frame();
    if (!asked()) Missed("Auth_code");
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
