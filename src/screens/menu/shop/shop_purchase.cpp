// The shop's purchase pipeline: one request at a time, the balance check for gold and ruby, and after a granted
// purchase the re-fetch of wallet, inventory and catalogue in that order, then the redraws.
#include <chrono>
#include <exception>
#include <memory>

#include "engine/log/log.hpp"
#include "net/rest/api/inventory_api.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/api/shop_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/inventory/inventory_panel.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "services/feedback/feedback.hpp"

namespace Tarkamon {

// Returns at once. True means the request was started, not that the purchase was granted; that
// outcome arrives later in the routine. The event goes out before the checks, so refused taps are
// reported too.
bool Menu_ShopPanel::Buy(Purchase purchase) {
  menu::SendDesignEvent("Navigation:SpecialOffer:" + purchase.buyId + ":ClickOnPurchase");
  // A refresh blocks buying as well: until it ends, the wallet may still show the balance from
  // before the last purchase, and the checks below would compare against it.
  if (purchaseInFlight || refreshing) {
    engine::log::Info("[Shop] a purchase is still running; the tap on {} is ignored", purchase.buyId);
    return false;
  }
  const auto& user = TarkamonClient::User();
  // With no user the balance counts as 0, so an offer with a positive gold or ruby price is
  // refused here. A balance equal to the price passes: 50 gold buys an offer at 50, 49 does not.
  // Other price types skip both checks.
  const int gold = user ? user->Wallet.Gold : 0;
  const int ruby = user ? user->Wallet.Ruby : 0;
  if (purchase.priceType == "gold" && gold < purchase.price) {
    menu::ShowFloatingText("no_gold");
    menu::SendDesignEvent("Navigation:NoCoinPanel:InShop:" + purchase.category + "_" + purchase.buyId);
    return false;
  }
  if (purchase.priceType == "ruby" && ruby < purchase.price) {
    menu::ShowFloatingText("no_ruby");
    menu::SendDesignEvent("Navigation:NoGemPanel:InShop:" + purchase.category + "_" + purchase.buyId);
    return false;
  }
  // Set before the routine starts, so a second tap is refused from here on. The routine takes its
  // own copy of the purchase, because the page that made it may be closed before the answer comes.
  purchaseInFlight = true;
  ++purchaseRequests;
  engine::StartRoutine(this, [this, purchase]() -> engine::Task<void> {
    std::shared_ptr<ValidatePurchaseResponse> answer;
    try {
      // If this throws, answer stays null and the code below treats it as not granted.
      answer = co_await ShopAPI::ValidatePurchase(purchase.buyId, "", true);
    } catch (const std::exception& e) {
      engine::log::Warning("[Shop] purchase of {} failed: {}", purchase.buyId, e.what());
    }
    // Cleared after both success and failure, or the panel would refuse all later taps. It comes
    // before onGranted, which starts the refresh; from then on refreshing keeps Buy closed.
    purchaseInFlight = false;
    if (answer && answer->Granted) {
      if (purchase.onGranted) purchase.onGranted();
      co_return;
    }
    if (purchase.priceType == "toman") {
      menu::ShowMessage(kMoneyRefused);
    } else {
      engine::log::Info("[Shop] purchase of {} was not granted", purchase.buyId);
    }
  });
  return true;
}

engine::RoutineHandle Menu_ShopPanel::RefreshAfterPurchase() {
  // Set outside the routine, so Buy refuses from the moment of the call.
  refreshing = true;
  return engine::StartRoutine(this, [this]() -> engine::Task<void> {
    try {
      // The fetches run one after another. If one throws, the rest and all the redraws are
      // skipped, and refreshing is cleared so that buying is possible again.
      co_await WalletAPI::Get();
      co_await InventoryAPI::GetInventory(std::chrono::minutes(0));
      co_await ShopAPI::GetProducts(std::chrono::minutes(0));
    } catch (const std::exception& e) {
      engine::log::Warning("[Shop] refresh after the purchase failed: {}", e.what());
      refreshing = false;
      co_return;
    }
    // The user is read after the fetches, so the top bar gets the new wallet. Each view is looked
    // up and skipped when absent.
    if (const auto& user = TarkamonClient::User())
      if (auto* main = menu::FindView<View_Main>())
        main->UpdateProfile(user->Wallet.Gold, user->Wallet.Ruby, user->Stats.Xp, user->Profile.DisplayName,
                            user->Stats.Score);
    if (auto* inventory = menu::FindView<Menu_InventoryPanel>()) inventory->LoadInventory();
    LoadShop();
    refreshing = false;
    feedback::PlaySound("SFX_CorrectAnswer");
  });
}

}  // namespace Tarkamon
