/*
 * Links the shop's tiles to its purchase pages. A tap opens the page's view, looks the page up and
 * fills it from the product or pack the tap carried; if the page is not found, nothing more
 * happens. Lookups by public id work on two levels: ScrollTo searches the whole column, TileFor
 * only the tiles that exist as nodes.
 */
#include "screens/menu/shop/shop_panel.hpp"

#include <exception>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/image.hpp"
#include "net/rest/api/inventory_api.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_pages.hpp"

namespace Tarkamon {

void Menu_ShopPanel::Start() { LoadShop(); }

void Menu_ShopPanel::OnDisable() {
  // Its routines stop with it: nothing is in flight any more.
  purchaseInFlight = false;
  // A stopped routine cannot lower these flags itself; left up, they would still report work under
  // way when the panel is enabled again.
  refreshing = false;
}

// An unknown type gives null, and the pages then hide the type picture.
engine::SpritePtr Menu_ShopPanel::GetPriceType(const std::string& type) const {
  if (type == "gold") return goldImage;
  if (type == "ruby") return rubyImage;
  if (type == "free") return freeImage;
  if (type == "toman") return tomanImage;
  return nullptr;
}

void Menu_ShopPanel::OnClicked(const ShopProduct& product, engine::SpritePtr icon) {
  menu::OpenView<Menu_ShopPage>();
  auto* page = menu::FindView<Menu_ShopPage>();
  if (!page) return;
  const Product& p = product.Product;
  page->Init(p.Title, p.Price, menu::PlainDigits(p.Quantity), GetPriceType(p.PriceType), std::move(icon), p.PublicID,
             p.PriceType, p.Category);
}

void Menu_ShopPanel::OnClickedProduct(const ShopProduct& product, ShopItem* tile, engine::SpritePtr icon) {
  menu::OpenView<Menu_ShopPageproduct>();
  auto* page = menu::FindView<Menu_ShopPageproduct>();
  if (!page) return;
  const Product& p = product.Product;
  // A single product is both pictured and bought under the same id. Castles are shown at one and a
  // half times the size.
  page->InitAsync(p.Title, p.Category, p.PublicID, p.Price, RarityBadge(p.Rarity), GetPriceType(p.PriceType),
                  std::move(icon), p.Category == "castle" ? 1.5f : 1.f, p.PublicID, p.PriceType, product.Bought, tile);
}

// The first content lends the pack its category, picture id and owned state, while the pack's own
// id is the one bought. An empty pack passes empty strings and counts as not owned.
void Menu_ShopPanel::OnClickedPack(const Pack& pack, ShopItem* tile, engine::SpritePtr picture) {
  menu::OpenView<Menu_ShopPageproduct>();
  auto* page = menu::FindView<Menu_ShopPageproduct>();
  if (!page) return;
  static const std::vector<PackProduct> kNone;
  const auto& contents = pack.Products ? *pack.Products : kNone;
  const std::string firstCategory = contents.empty() ? std::string() : contents.front().Category;
  const std::string firstId = contents.empty() ? std::string() : contents.front().PublicID;
  const bool bought = !contents.empty() && contents.front().Bought;
  // No content picture has loaded yet, so the card's own picture is used.
  if (!picture) picture = tile && tile->image ? tile->image->sprite : nullptr;
  page->InitAsync(pack.Title, firstCategory, firstId, pack.Price, RarityBadge(pack.Rarity),
                  GetPriceType(pack.PriceType), std::move(picture), firstCategory == "castle" ? 1.5f : 1.f,
                  pack.PublicID, pack.PriceType, bought, tile);
}

engine::RoutineHandle Menu_ShopPanel::ResetInventory() {
  return engine::StartRoutine(this, []() -> engine::Task<void> {
    try {
      co_await InventoryAPI::Reset();
    } catch (const std::exception& e) {
      // The failure ends here: whoever waits on the handle sees a normal finish.
      engine::log::Warning("[Shop] inventory reset failed: {}", e.what());
    }
  });
}

ShopItem* Menu_ShopPanel::TileFor(const std::string& publicId) const {
  if (!contentPanel) return nullptr;
  // Inactive tiles are left out because BindRow switches spare ones off without renaming them, so
  // they may carry an old product's name.
  for (ShopItem* item : contentPanel->GetComponentsInChildren<ShopItem>(false))
    if (item->GetNode()->Name() == "ShopItem_" + publicId) return item;
  return nullptr;
}

// Scrolls to the first row whose pack or product has this id; the contents inside a pack are not
// searched. Returns false without a match, or when there is no list to scroll.
bool Menu_ShopPanel::ScrollTo(const std::string& publicId) {
  for (size_t i = 0; i < column.size(); ++i) {
    const menu::ShopRow& row = column[i];
    bool match = row.pack && row.pack->PublicID == publicId;
    for (const auto& p : row.products) match = match || p.Product.PublicID == publicId;
    if (match && list) {
      list->ScrollToIndex(i);
      return true;
    }
  }
  return false;
}

}  // namespace Tarkamon
