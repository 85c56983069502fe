#include "screens/menu/shop/shop_panel.hpp"

#include <exception>
#include <set>

#include "content/catalogue/rarity_manager.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "net/rest/api/inventory_api.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/api/shop_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/inventory/inventory_panel.hpp"
#include "screens/menu/scroll/item_icons.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_pages.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {
namespace {

using menu::ShopRow;

enum RowKind { kHeader, kPack, kSection, kCurrencyTiles, kCosmeticTiles };

int KindOf(const ShopRow& row) {
  switch (row.kind) {
    case ShopRow::Kind::Header:
      return kHeader;
    case ShopRow::Kind::Pack:
      return kPack;
    case ShopRow::Kind::Section:
      return kSection;
    case ShopRow::Kind::Products:
      return menu::IsCurrency(row.category) ? kCurrencyTiles : kCosmeticTiles;
  }
  return kHeader;
}

float HeightOf(const ShopRow& row) {
  switch (row.kind) {
    case ShopRow::Kind::Header:
      return Menu_ShopPanel::kHeaderHeight;
    case ShopRow::Kind::Pack:
      return Menu_ShopPanel::kPackHeight;
    case ShopRow::Kind::Section:
      return Menu_ShopPanel::kSectionHeight;
    case ShopRow::Kind::Products:
      return Menu_ShopPanel::kProductsHeight;
  }
  return 100;
}

engine::SpritePtr RarityOf(const std::string& rarity) {
  RarityManager* manager = RarityManager::Instance();
  return manager ? manager->GetRarity(rarity) : nullptr;
}

// --- Row builders (the inside of a new row of each kind)

void MakeHeader(engine::Node* row) {
  engine::Node* card = engine::ui::CreateStretched(row, "headerPanel", {theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
  auto* frame = card->AddComponent<engine::Image>();
  frame->sprite = theme::art::PackFrame("special");
  frame->type = engine::Image::Type::Sliced;
  frame->raycastTarget = false;
  engine::Node* pic = engine::ui::CreateStretched(card, "image", {16, 16}, {-16, -16});
  auto* image = pic->AddComponent<engine::Image>();
  image->raycastTarget = false;
  // The title sits on a paper plate in the middle of the banner, so it reads over any picture.
  engine::Node* plate = theme::MakeCard(card, "titlePlate", {0, 0}, {440, 112})->GetNode()->Parent();
  plate->GetComponent<engine::Image>()->raycastTarget = false;  // the column scrolls by drags over it
  theme::MakeFittedLabel(plate, "Title", "", theme::HeadingSize, {}, {400, 96}, theme::Ink,
                         engine::TextAnchor::MiddleCenter);
}

void MakePack(engine::Node* row) {
  engine::Node* card = engine::ui::CreateStretched(row, "packPanel", {theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
  auto* frame = card->AddComponent<engine::Image>();
  frame->type = engine::Image::Type::Sliced;
  frame->raycastTarget = false;
  engine::Node* holder = engine::ui::CreateRect(card, "holder", {-120, 20}, {520, 200});
  for (int i = 0; i < 4; ++i) {
    engine::Node* slot = engine::ui::CreateRect(holder, "item" + std::to_string(i), {195.f - 130.f * i, 0}, {120, 120});
    auto* image = slot->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
  }
  engine::Node* tile = engine::ui::CreateRect(card, "Tile", {300, 0}, {330, 420});
  MakeShopTile(tile, true);
}

void MakeSection(engine::Node* row) {
  engine::Node* bar = engine::ui::CreateStretched(row, "section", {theme::SafeMargin, 0}, {-theme::SafeMargin, 0});
  theme::MakeFittedLabel(bar, "Title", "", theme::HeadingSize, {}, {900, 100}, theme::OnDark);
  auto* line = engine::ui::CreateImage(bar, "Rule", theme::Gold, {0, -50}, {984, 6});
  line->raycastTarget = false;
}

void MakeTiles(engine::Node* row, bool cosmetic) {
  const float width = (theme::ReferenceWidth - 2 * theme::SafeMargin) / static_cast<float>(menu::kTilesPerRow);
  for (size_t i = 0; i < menu::kTilesPerRow; ++i) {
    // Reading order: the first tile on the right.
    const float x = (theme::ReferenceWidth / 2 - theme::SafeMargin) - width * (static_cast<float>(i) + 0.5f);
    engine::Node* tile = engine::ui::CreateRect(row, "Tile" + std::to_string(i), {x, 0}, {width, 420});
    MakeShopTile(tile, cosmetic);
  }
}

// Picture loads run on their own, not as routines of the rows: a row may be switched off (out of view, or pooled)
// while its picture loads, and it is the row's name that tells whether the picture is still its own.
engine::Task<void> LoadHeaderPicture(engine::Weak<engine::Image> image, std::string id) {
  menu::ItemIcon icon = co_await menu::LoadItemIcon("background", id);
  if (engine::Image* target = image.Get()) target->sprite = icon.sprite;
}

engine::Task<void> LoadTilePicture(engine::Weak<ShopItem> tile, std::string category, std::string id) {
  menu::ItemIcon icon = co_await menu::LoadItemIcon(category, id);
  ShopItem* t = tile.Get();
  if (t && t->GetNode()->Name() == "ShopItem_" + id) t->SetPicture(icon.sprite);
}

engine::Task<void> LoadPackPictures(engine::Weak<ShopItem> tile, engine::Weak<engine::Node> holder,
                                    std::shared_ptr<Pack> pack, std::shared_ptr<engine::SpritePtr> picture) {
  const std::string name = "ShopItem_" + pack->PublicID;
  auto still = [&]() -> engine::Node* {
    ShopItem* t = tile.Get();
    return t && t->GetNode()->Name() == name ? holder.Get() : nullptr;
  };
  menu::ItemIcon background = co_await menu::LoadItemIcon("background", "background_" + pack->Background);
  if (still()) tile.Get()->SetPicture(background.sprite);
  if (!pack->Products) co_return;
  size_t slot = 0;
  for (const PackProduct& content : *pack->Products) {
    menu::ItemIcon icon = co_await menu::LoadItemIcon(content.Category, content.PublicID);
    *picture = icon.sprite;  // the last content's picture is the pack's picture
    engine::Node* shown = still();
    if (!shown) co_return;
    if (engine::Node* s = shown->GetChild(slot)) s->GetComponent<engine::Image>()->sprite = icon.sprite;
    ++slot;
  }
}

}  // namespace

void Menu_ShopPanel::Start() { LoadShop(); }

void Menu_ShopPanel::OnDisable() {
  // Its routines stop with it: nothing is in flight any more.
  purchaseInFlight = false;
  refreshing = false;
}

engine::SpritePtr Menu_ShopPanel::GetPriceType(const std::string& type) const {
  if (type == "gold") return goldImage;
  if (type == "ruby") return rubyImage;
  if (type == "free") return freeImage;
  if (type == "toman") return tomanImage;
  return nullptr;
}

void Menu_ShopPanel::LoadShop() {
  ++rebuilds;
  std::vector<ShopProduct> leftOut;
  const auto& shop = TarkamonClient::Shop();
  column = shop ? menu::BuildShopColumn(*shop, &leftOut) : std::vector<ShopRow>{};
  static std::set<std::string> reported;
  for (const auto& p : leftOut)
    if (reported.insert(p.Product.PublicID + "|" + p.Product.Category).second)
      engine::log::Warning("[Shop] product {} has the unknown category \"{}\"; it is not shown", p.Product.PublicID,
                           p.Product.Category);
  if (!list) return;
  list->SetSource({[this] { return column.size(); }, [this](size_t i) { return HeightOf(column[i]); },
                   [this](size_t i) { return KindOf(column[i]); },
                   [](engine::Node* row, int kind) {
                     switch (kind) {
                       case kHeader:
                         MakeHeader(row);
                         break;
                       case kPack:
                         MakePack(row);
                         break;
                       case kSection:
                         MakeSection(row);
                         break;
                       case kCurrencyTiles:
                         MakeTiles(row, false);
                         break;
                       default:
                         MakeTiles(row, true);
                         break;
                     }
                   },
                   [this](engine::Node* row, size_t index) { BindRow(row, index); }});
}

void Menu_ShopPanel::BindRow(engine::Node* row, size_t index) {
  if (index >= column.size()) return;
  const ShopRow& shopRow = column[index];
  switch (shopRow.kind) {
    case ShopRow::Kind::Header: {
      auto* image = row->Find("headerPanel/image")->GetComponent<engine::Image>();
      const std::string id = "background_" + shopRow.collection->PublicID;
      image->sprite = menu::KnownItemIcon("background", id);
      if (!image->sprite) LoadHeaderPicture(image, id).Detach("shop header picture");
      const std::string title = menu::CollectionTitle(shopRow.collection->PublicID);
      engine::Node* plate = row->Find("headerPanel/titlePlate");
      plate->SetActive(!title.empty());
      theme::SetLabel(plate->Find("Title")->GetComponent<engine::Text>(), title);
      break;
    }
    case ShopRow::Kind::Pack:
      BindPack(row, *shopRow.pack);
      break;
    case ShopRow::Kind::Section: {
      theme::SetLabel(row->Find("section/Title")->GetComponent<engine::Text>(), menu::SectionTitle(shopRow.category));
      break;
    }
    case ShopRow::Kind::Products: {
      for (size_t i = 0; i < menu::kTilesPerRow; ++i) {
        engine::Node* tile = row->GetChild(i);
        if (!tile) continue;
        tile->SetActive(i < shopRow.products.size());
        if (i < shopRow.products.size()) BindTile(tile->GetComponent<ShopItem>(), shopRow.products[i]);
      }
      break;
    }
  }
}

void Menu_ShopPanel::BindTile(ShopItem* tile, const ShopProduct& product) {
  if (!tile) return;
  const Product& p = product.Product;
  tile->GetNode()->SetName("ShopItem_" + p.PublicID);
  const bool currency = menu::IsCurrency(p.Category);
  const bool myket = p.PriceType == "toman";
  engine::SpritePtr known = menu::KnownItemIcon(p.Category, p.PublicID);
  std::function<void()> action;
  engine::Weak<ShopItem> weakTile(tile);
  if (currency)
    action = [this, product, weakTile] {
      ShopItem* t = weakTile.Get();
      OnClicked(product, t && t->image ? t->image->sprite : nullptr);
    };
  else
    action = [this, product, weakTile] {
      ShopItem* t = weakTile.Get();
      OnClickedProduct(product, t, t && t->image ? t->image->sprite : nullptr);
    };
  tile->Init(known, p.Title, p.Price, menu::PlainDigits(p.Quantity), GetPriceType(p.PriceType), std::move(action),
             currency ? nullptr : RarityOf(p.Rarity), currency ? false : product.Bought, p.PriceType, myket);
  if (known) return;
  LoadTilePicture(tile, p.Category, p.PublicID).Detach("shop tile picture");
}

void Menu_ShopPanel::BindPack(engine::Node* row, const Pack& pack) {
  engine::Node* card = row->Find("packPanel");
  card->GetComponent<engine::Image>()->sprite = theme::art::PackFrame(pack.Background);
  auto* tile = card->GetComponentInChildren<ShopItem>(true);
  tile->GetNode()->SetName("ShopItem_" + pack.PublicID);
  static const std::vector<PackProduct> kNone;
  const auto& contents = pack.Products ? *pack.Products : kNone;
  const bool bought = !contents.empty() && contents.front().Bought;
  engine::Node* holder = card->Find("holder");
  auto packCopy = std::make_shared<Pack>(pack);
  engine::Weak<ShopItem> weakTile(tile);
  auto picture = std::make_shared<engine::SpritePtr>();
  tile->Init(
      menu::KnownItemIcon("background", "background_" + pack.Background), pack.Title, pack.Price, menu::PlainDigits(0),
      GetPriceType(pack.PriceType),
      [this, packCopy, weakTile, picture] { OnClickedPack(*packCopy, weakTile.Get(), *picture); }, nullptr, bought,
      pack.PriceType, pack.PriceType == "toman");
  if (tile->rarityImage) {
    tile->rarityImage->sprite = RarityOf(pack.Rarity);
    tile->rarityImage->GetNode()->SetActive(tile->rarityImage->sprite != nullptr);
  }
  for (size_t i = 0; i < holder->ChildCount(); ++i) {
    holder->GetChild(i)->SetActive(i < contents.size());
    holder->GetChild(i)->GetComponent<engine::Image>()->sprite = nullptr;
  }
  LoadPackPictures(tile, holder, packCopy, picture).Detach("shop pack pictures");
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
  page->InitAsync(p.Title, p.Category, p.PublicID, p.Price, RarityOf(p.Rarity), GetPriceType(p.PriceType),
                  std::move(icon), p.Category == "castle" ? 1.5f : 1.f, p.PublicID, p.PriceType, product.Bought, tile);
}

void Menu_ShopPanel::OnClickedPack(const Pack& pack, ShopItem* tile, engine::SpritePtr picture) {
  menu::OpenView<Menu_ShopPageproduct>();
  auto* page = menu::FindView<Menu_ShopPageproduct>();
  if (!page) return;
  static const std::vector<PackProduct> kNone;
  const auto& contents = pack.Products ? *pack.Products : kNone;
  const std::string firstCategory = contents.empty() ? std::string() : contents.front().Category;
  const std::string firstId = contents.empty() ? std::string() : contents.front().PublicID;
  const bool bought = !contents.empty() && contents.front().Bought;
  if (!picture) picture = tile && tile->image ? tile->image->sprite : nullptr;
  page->InitAsync(pack.Title, firstCategory, firstId, pack.Price, RarityOf(pack.Rarity), GetPriceType(pack.PriceType),
                  std::move(picture), firstCategory == "castle" ? 1.5f : 1.f, pack.PublicID, pack.PriceType, bought,
                  tile);
}

engine::RoutineHandle Menu_ShopPanel::ResetInventory() {
  return engine::StartRoutine(this, []() -> engine::Task<void> {
    try {
      co_await InventoryAPI::Reset();
    } catch (const std::exception& e) {
      engine::log::Warning("[Shop] inventory reset failed: {}", e.what());
    }
  });
}

ShopItem* Menu_ShopPanel::TileFor(const std::string& publicId) const {
  if (!contentPanel) return nullptr;
  for (ShopItem* item : contentPanel->GetComponentsInChildren<ShopItem>(false))
    if (item->GetNode()->Name() == "ShopItem_" + publicId) return item;
  return nullptr;
}

bool Menu_ShopPanel::ScrollTo(const std::string& publicId) {
  for (size_t i = 0; i < column.size(); ++i) {
    const ShopRow& row = column[i];
    bool match = row.pack && row.pack->PublicID == publicId;
    for (const auto& p : row.products) match = match || p.Product.PublicID == publicId;
    if (match && list) {
      list->ScrollToIndex(i);
      return true;
    }
  }
  return false;
}

// --- Purchases

bool Menu_ShopPanel::Buy(Purchase purchase) {
  menu::SendDesignEvent("Navigation:SpecialOffer:" + purchase.buyId + ":ClickOnPurchase");
  if (purchaseInFlight || refreshing) {
    engine::log::Info("[Shop] a purchase is still running; the tap on {} is ignored", purchase.buyId);
    return false;
  }
  const auto& user = TarkamonClient::User();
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
  purchaseInFlight = true;
  ++purchaseRequests;
  engine::StartRoutine(this, [this, purchase]() -> engine::Task<void> {
    std::shared_ptr<ValidatePurchaseResponse> answer;
    try {
      answer = co_await ShopAPI::ValidatePurchase(purchase.buyId, "", true);
    } catch (const std::exception& e) {
      engine::log::Warning("[Shop] purchase of {} failed: {}", purchase.buyId, e.what());
    }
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
  refreshing = true;
  return engine::StartRoutine(this, [this]() -> engine::Task<void> {
    try {
      co_await WalletAPI::Get();
      co_await InventoryAPI::GetInventory(std::chrono::minutes(0));
      co_await ShopAPI::GetProducts(std::chrono::minutes(0));
    } catch (const std::exception& e) {
      engine::log::Warning("[Shop] refresh after the purchase failed: {}", e.what());
      refreshing = false;
      co_return;
    }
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
