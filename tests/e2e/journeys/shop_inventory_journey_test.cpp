#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/image.hpp"
#include "journey_backend.hpp"
#include "journey_fixture.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/inventory/inventory_item.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "server/player/player_store.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"

namespace {

using journey_test::Journey;
using journey_test::JourneyBackend;
using Tarkamon::TarkamonClient;

// The first active node named `name` below `root` (root included), in tree order.
engine::Node* Below(engine::Node* root, const std::string& name) {
  if (!root || !root->ActiveInHierarchy()) return nullptr;
  if (root->Name() == name) return root;
  for (const auto& child : root->Children())
    if (engine::Node* found = Below(child.get(), name)) return found;
  return nullptr;
}

bool Owns(const Tarkamon::InventoryMap& inventory, const std::string& category, const std::string& id,
          bool selected = false) {
  auto it = inventory.find(category);
  if (it == inventory.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const Tarkamon::InventoryItem& item) {
    return item.ProductID == id && (!selected || item.Selected);
  });
}

class ShopJourney : public Journey {
 protected:
  // The first flag sold for gold that the wallet affords and the player does not own yet.
  static const Tarkamon::Product* AffordableFlag(int gold) {
    const auto& shop = TarkamonClient::Shop();
    if (!shop) return nullptr;
    for (const auto& collection : *shop)
      if (collection && collection->Products)
        for (const auto& offer : *collection->Products)
          if (offer.Product.Category == "flag" && offer.Product.PriceType == "gold" && offer.Product.Price > 0 &&
              offer.Product.Price <= gold && !offer.Bought)
            return &offer.Product;
    return nullptr;
  }

  // A finger's swipe from the middle of the screen that stops before it lifts, so the list does not fling on.
  engine::log::CaptureSink logs;

  void SlowSwipe(engine::Vec2 from, engine::Vec2 to) {
    engine::Input::QueueMouseMove(from);
    engine::Input::QueueMouseButton(engine::mouse::kLeft, true, from);
    player->RunFrames(1);
    constexpr int kMoves = 20;
    for (int i = 1; i <= kMoves; ++i) {
      const float t = static_cast<float>(i) / kMoves;
      engine::Input::QueueMouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      player->RunFrames(1);
    }
    RunSeconds(0.5);  // held still: the list's speed falls to nothing
    engine::Input::QueueMouseButton(engine::mouse::kLeft, false, to);
    player->RunFrames(30);
  }

  // Drags the shop's column, a finger's swipe at a time, until the tile is on screen between the bars and still.
  engine::Node* ScrollShopTo(const std::string& tileName) {
    engine::Node* tile = nullptr;
    engine::Vec2 last{-1, -1};
    const bool found = player->WaitUntil(
        [&] {
          tile = player->Find(tileName);
          engine::Vec2 centre;
          if (tile && testing_support::ScriptedPlayer::ScreenCentre(tile, centre)) {
            const bool between = centre.y > 450 && centre.y < 1400;
            const bool still = std::abs(centre.y - last.y) < 0.5f;
            last = centre;
            if (between && still) return true;
            if (between) return false;  // wait for the fling to settle
          }
          // Above the band: back down a little; below it or not built yet: on up.
          const float by = tile && centre.y >= 1400 ? -250.f : 350.f;
          SlowSwipe({540, 900}, {540, 900 + by});
          return false;
        },
        20, "the shop tile " + tileName + " is brought into view");
    return found ? tile : nullptr;
  }
};

TEST_F(ShopJourney, ABuyWithGoldComesOffTheWalletAndTheChosenFlagStandsOnTheHomePage) {
  JourneyBackend backend(data.Path() / "backend");
  backend.Start();
  StartClient(JourneyBackend::ClientSettings(backend.BaseUrl(), backend.SocketUrl()));
  SkipTheTutorial();
  ASSERT_TRUE(TarkamonClient::User());
  const std::string userId = TarkamonClient::User()->Account.UserId;
  const int gold = TarkamonClient::User()->Wallet.Gold;
  ASSERT_TRUE(player->WaitUntil([&] { return CoinText() == Tarkamon::RTLNumberFormatter::Format(gold, true); }, 5,
                                "step 1: the top bar shows the starter wallet"));

  // --- The shop: a flag for gold.
  ASSERT_TRUE(player->WaitUntil([] { return TarkamonClient::Shop().has_value(); }, 10, "the catalogue is loaded"));
  const Tarkamon::Product* offer = AffordableFlag(gold);
  ASSERT_NE(offer, nullptr) << "the shop sells a flag for gold that " << gold << " gold affords";
  const Tarkamon::Product flag = *offer;  // the catalogue is fetched again after the purchase
  ASSERT_FALSE(Owns(backend.Service().Players().GetInventory(userId), "flag", flag.PublicID));
  ASSERT_TRUE(GoToPage("ShopPageButton", "ShopPage")) << "step 2: the shop page";
  engine::Node* tile = ScrollShopTo("ShopItem_" + flag.PublicID);
  ASSERT_NE(tile, nullptr) << "step 3: the flag's tile";
  ASSERT_TRUE(player->Tap(tile));
  ASSERT_TRUE(player->WaitUntil([&] { return Visible("Menu_ShopPageproduct"); }, 5, "step 4: the product page opens"));
  engine::Node* page = player->Find("Menu_ShopPageproduct");
  engine::Node* title = Below(page, "title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<engine::Text>()->GetText(), flag.Title) << "the product page names the flag";
  engine::Node* buy = nullptr;
  ASSERT_TRUE(player->WaitUntil(
      [&] { return (buy = Below(page, "actionButton")) && testing_support::ScriptedPlayer::Tappable(buy); }, 5,
      "step 5: the buy button answers taps"));
  ASSERT_TRUE(player->Tap(buy));

  // --- The purchase effect: the product's picture flies from the shop to the inventory's button.
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        engine::Node* icon = player->Find("ProductIcon");
        engine::Node* picture = icon ? Below(icon, "Picture") : nullptr;
        auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr;
        return image && image->sprite;
      },
      10, "step 5b: the purchase effect shows the product's picture"));
  EXPECT_FALSE(logs.Contains("Effect ID 'product' not found!"));

  // --- Charged once, stored by the backend, shown on the top bar.
  const int expected = gold - flag.Price;
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        const auto& user = TarkamonClient::User();
        return !Visible("Menu_ShopPageproduct") && user && user->Wallet.Gold == expected &&
               Owns(user->Inventory, "flag", flag.PublicID);
      },
      10, "step 6: the purchase is granted and the client re-fetched wallet and inventory"));
  EXPECT_EQ(backend.Service().Players().GetWallet(userId).Gold, expected) << "the backend charged the price once";
  EXPECT_TRUE(Owns(backend.Service().Players().GetInventory(userId), "flag", flag.PublicID))
      << "the backend stored the flag";
  ASSERT_TRUE(player->WaitUntil([&] { return CoinText() == Tarkamon::RTLNumberFormatter::Format(expected, true); }, 5,
                                "step 7: the top bar shows the wallet less the price"));
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        engine::Node* owned = player->Find("ShopItem_" + flag.PublicID);
        auto* item = owned ? owned->GetComponent<Tarkamon::ShopItem>() : nullptr;
        return item && item->Bought();
      },
      5, "step 8: the tile shows the flag as owned"));

  // --- The inventory: choose the flag.
  ASSERT_TRUE(GoToPage("AssetsPageButton", "AssetsPage")) << "step 9: the inventory page";
  ASSERT_TRUE(player->WaitForNode("flagPanelButton", 5));
  ASSERT_TRUE(player->Tap("flagPanelButton"));
  const std::string slotName = "InventoryItem_" + flag.PublicID;
  engine::Node* slot = nullptr;
  engine::Vec2 last{-1, -1};
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        slot = Below(player->Find("Menu_InventoryFlag"), slotName);
        auto* item = slot ? slot->GetComponent<Tarkamon::menu::InventoryItem>() : nullptr;
        engine::Vec2 centre;
        if (!item || !item->itemImage || !item->itemImage->sprite ||
            !testing_support::ScriptedPlayer::ScreenCentre(slot, centre))
          return false;
        const bool still = std::abs(centre.x - last.x) < 0.5f && std::abs(centre.y - last.y) < 0.5f;
        last = centre;
        return still && Visible("Menu_InventoryFlag");
      },
      10, "step 10: the flags tab shows the bought flag"));
  ASSERT_FALSE(slot->GetComponent<Tarkamon::menu::InventoryItem>()->IsSelected) << "a new flag is not chosen yet";
  ASSERT_TRUE(player->Tap(slot));
  ASSERT_TRUE(player->WaitUntil([&] { return Visible("Menu_InventoryPage"); }, 5, "step 11: the preview opens"));
  engine::Node* choose = nullptr;
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        choose = Below(player->Find("Menu_InventoryPage"), "chchoiceButton");
        return choose && testing_support::ScriptedPlayer::Tappable(choose);
      },
      5, "step 12: the choose button answers taps"));
  ASSERT_TRUE(player->Tap(choose));
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        auto* item = slot->GetComponent<Tarkamon::menu::InventoryItem>();
        return item && item->IsSelected && item->selectedImage && item->selectedImage->GetNode()->ActiveInHierarchy();
      },
      10, "step 13: the flag's slot carries the chosen mark"));
  EXPECT_TRUE(Owns(backend.Service().Players().GetInventory(userId), "flag", flag.PublicID, true))
      << "the backend stored the choice";
  ASSERT_TRUE(player->Tap(Below(player->Find("Menu_InventoryPage"), "closeButton")));
  ASSERT_TRUE(player->WaitUntil([&] { return !Visible("Menu_InventoryPage"); }, 5, "step 14: the preview closes"));

  // --- The home page shows the chosen flag on its base.
  ASSERT_TRUE(GoToPage("HomePageButton", "HomePage")) << "step 15: the home page";
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        engine::Node* point = player->Find("FlagAttachPoint");
        engine::Node* shown = point ? point->GetChild(0) : nullptr;
        auto* image = shown ? shown->GetComponent<engine::Image>() : nullptr;
        return shown && shown->ActiveInHierarchy() && shown->Name() == flag.PublicID && image && image->sprite;
      },
      5, "step 16: the home page shows the chosen flag"));
}

}  // namespace
