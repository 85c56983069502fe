// Development scenes that show one meta-game page (or one of its pop-ups) full-screen on sample data, for looking
// at the pages with --headless --screenshot before and apart from the menu: "Preview_Shop", "Preview_ShopOffer",
// "Preview_ShopProduct", "Preview_Inventory", "Preview_InventoryPage", "Preview_Stickers", "Preview_Leaderboard",
// "Preview_League", "Preview_LeagueReward". Nothing in the game loads them.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::menu::preview {

void RegisterPreviewScenes(engine::Engine& engine);

}  // namespace Tarkamon::menu::preview
