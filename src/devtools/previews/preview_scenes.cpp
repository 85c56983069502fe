/*
 * Registers development scenes that each put one meta-game page on the screen with sample data. A
 * scene's build function goes through Host, which hands the sample user and shop to
 * TarkamonClient, then creates the canvas, the page, the event system and the UiController. Scenes
 * that show more than the bare page also leave a callback with an AfterStart component. Some
 * frames later it fetches the panel through UiController::Instance() and drives it with the
 * panel's own methods.
 */
#include "devtools/previews/preview_scenes.hpp"

#include <functional>
#include <string>

#include "content/catalogue/rarity_manager.hpp"
#include "devtools/previews/sample_data.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/event_system.hpp"
#include "engine/ui/ui_factory.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/inventory/inventory_item.hpp"
#include "screens/menu/inventory/inventory_page.hpp"
#include "screens/menu/inventory/inventory_panel.hpp"
#include "screens/menu/inventory/inventory_tabs.hpp"
#include "screens/menu/leaderboard/leaderboard_page.hpp"
#include "screens/menu/leaderboard/leaderboard_panel.hpp"
#include "screens/menu/leaderboard/league_reward.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_page.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::menu::preview {
namespace {

// Runs `then` a few frames after the page has started (its lists built, its pictures loading).
class AfterStart : public engine::Component {
 public:
  std::function<void()> then;
  int frames = 20;

 protected:
  void Update() override {
    // The test reads the value before the decrement: with frames at 20, the first 20 updates count
    // down and the 21st sees 0 and calls then. After that the counter is negative, so the callback
    // runs only once.
    if (frames-- == 0 && then) then();
  }
};

// The user and shop go in before build runs, so page code that reads them from TarkamonClient
// finds the sample. An empty then adds no Preview node, and the page stays as built.
engine::Node* Host(void (*build)(engine::Node*), std::function<void()> then = {}) {
  TarkamonClient::SetUser(sample::Player());
  TarkamonClient::SetShop(sample::Catalogue(40));
  engine::CreateNode("RarityManager")->AddComponent<RarityManager>()->LoadDefaultFrames();
  engine::Node* canvas = engine::ui::CreateCanvas("Canvas");
  theme::MakeBackground(canvas);
  engine::Node* page = engine::ui::CreateStretched(canvas, "Page");
  build(page);
  engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
  auto* controller = engine::CreateNode("UiController")->AddComponent<UiController>();
  controller->UiCanvas = canvas;
  if (then) engine::CreateNode("Preview")->AddComponent<AfterStart>()->then = std::move(then);
  return page;
}

// build is captured by value because the scene function can run long after this call has returned.
template <class F>
void Register(engine::Engine& engine, const char* name, F build) {
  engine.RegisterScene(name, [build](engine::Scene&) { build(); });
}

}  // namespace

void RegisterPreviewScenes(engine::Engine& engine) {
  Register(engine, "Preview_Shop", [] { Host(BuildShopPage); });
  Register(engine, "Preview_ShopOffer", [] {
    Host(BuildShopPage, [] {
      auto* shop = UiController::Instance()->GetPanel<Menu_ShopPanel>();
      // Returning from inside the loops stops at the first gold product, so one offer opens; with
      // no such product nothing does.
      for (const auto& row : shop->Column())
        for (const auto& p : row.products)
          if (p.Product.Category == "gold") return shop->OnClicked(p, nullptr);
    });
  });
  Register(engine, "Preview_ShopProduct", [] {
    Host(BuildShopPage, [] {
      auto* shop = UiController::Instance()->GetPanel<Menu_ShopPanel>();
      for (const auto& row : shop->Column())
        if (row.pack) return shop->OnClickedPack(*row.pack, shop->TileFor(row.pack->PublicID), nullptr);
    });
  });
  Register(engine, "Preview_Inventory", [] { Host(BuildInventoryPage); });
  Register(engine, "Preview_InventoryPage", [] {
    Host(BuildInventoryPage, [] {
      auto* panel = UiController::Instance()->GetPanel<Menu_InventoryPanel>();
      // The sample player has castle_3 equipped, which leaves other castles for the search for an
      // unselected tile.
      auto tiles = panel->menu_InventoryCastles->Tiles();
      for (auto* tile : tiles)
        if (!tile->IsSelected) return panel->menu_InventoryCastles->Preview(tile, "قلعهٔ صحرا");
    });
  });
  Register(engine, "Preview_Stickers", [] {
    Host(BuildInventoryPage, [] { UiController::Instance()->GetPanel<Menu_InventoryPanel>()->EmojiPanel(); });
  });
  Register(engine, "Preview_Leaderboard", [] {
    Host(BuildLeaderboardPage);
    // The preview has no backend session: the sample board stands in for the fetch (which fails and keeps it).
    engine::CreateNode("Board")->AddComponent<AfterStart>()->then = [] {
      UiController::Instance()->GetPanel<LeaderboardPanel>()->LoadEntries(sample::Board());
    };
  });
  Register(engine, "Preview_League", [] {
    Host(BuildLeaderboardPage,
         [] { UiController::Instance()->GetPanel<LeaderboardPanel>()->ChangeLeaguePanel(false); });
  });
  Register(engine, "Preview_LeagueReward", [] {
    Host(BuildLeaderboardPage, [] {
      UiController::Instance()->GetPanel<LeaderboardPanel>()->ChangeLeaguePanel(false);
      UiController::Instance()->GetPanel<Menu_LeagueReward>()->OpenRewardPanel("selver");
    });
  });
}

}  // namespace Tarkamon::menu::preview
