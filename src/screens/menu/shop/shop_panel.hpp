// The shop page: one long column of collections (header, pack cards, product sections) built from the session
// store's catalogue, shown as a virtualised list (rows exist only while in view; pictures load as rows come into
// view). A tap on a gold or ruby product opens the offer page, a tap on a cosmetic or a pack the product page.
//
// Purchases go through the panel, which outlives the pages (they close during the refresh): one request at a time
// (a second tap while one is in flight is refused, so a double tap charges once), a balance check for gold and
// ruby, and after a granted purchase the re-fetch of wallet, inventory and catalogue in that order, then the top
// bar, the inventory page and the column are redrawn. Offers priced in money ("toman") are asked for like any
// other; this backend refuses them and the player is told so, nothing charged.
//
// One class, three files: the taps and navigation here (shop_panel.cpp), the list binding (LoadShop and the rows,
// shop_list_binding.cpp with the rows' kinds and nodes in shop_rows) and the purchase pipeline (Buy and
// RefreshAfterPurchase, shop_purchase.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/async/routine.hpp"
#include "engine/render/texture.hpp"
#include "protocol/records/shop_records.hpp"
#include "screens/menu/shop/shop_column.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Node;
}

namespace Tarkamon {

class ShopItem;
class VirtualList;

class Menu_ShopPanel : public UiView {
 public:
  // Told to the player when the backend refuses an offer priced in money.
  static constexpr const char* kMoneyRefused = "خرید با پول در این نسخهٔ بازی ممکن نیست. چیزی از حساب شما کم نشد.";

  engine::Node* contentPanel = nullptr;
  VirtualList* list = nullptr;
  engine::SpritePtr goldImage, rubyImage, freeImage, tomanImage;

  static constexpr float kHeaderHeight = 260;
  static constexpr float kPackHeight = 540;
  static constexpr float kSectionHeight = 110;
  static constexpr float kProductsHeight = 430;

  void LoadShop();
  void OnClicked(const ShopProduct& product, engine::SpritePtr icon);
  void OnClickedProduct(const ShopProduct& product, ShopItem* tile, engine::SpritePtr icon);
  void OnClickedPack(const Pack& pack, ShopItem* tile, engine::SpritePtr picture);
  engine::SpritePtr GetPriceType(const std::string& type) const;
  engine::RoutineHandle ResetInventory();

  // --- Purchases
  struct Purchase {
    std::string buyId;
    std::string category;
    std::string priceType;
    int price = 0;
    std::function<void()> onGranted;  // the page's refresh (it starts the panel's RefreshAfterPurchase)
  };
  // The buy routine of both pages; false when the tap was refused at once (a request in flight, too little
  // currency).
  bool Buy(Purchase purchase);
  bool PurchaseInFlight() const { return purchaseInFlight; }
  size_t PurchaseRequests() const { return purchaseRequests; }
  // Re-fetches wallet, inventory and catalogue, then redraws the top bar, the inventory and the column.
  engine::RoutineHandle RefreshAfterPurchase();
  bool Refreshing() const { return refreshing; }
  size_t Rebuilds() const { return rebuilds; }

  const std::vector<menu::ShopRow>& Column() const { return column; }
  // The tile showing a product (or pack) id now, or null when its row is not in view.
  ShopItem* TileFor(const std::string& publicId) const;
  // Scrolls the column so that the row holding this id is in view; false when the id is not in the column.
  bool ScrollTo(const std::string& publicId);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void BindRow(engine::Node* row, size_t index);
  void BindTile(ShopItem* tile, const ShopProduct& product);
  void BindPack(engine::Node* row, const Pack& pack);
  std::vector<menu::ShopRow> column;
  bool purchaseInFlight = false;
  bool refreshing = false;
  size_t purchaseRequests = 0;
  size_t rebuilds = 0;
};

}  // namespace Tarkamon
