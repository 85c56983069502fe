// The shop page's list: the column of rows built from the session store's catalogue and each row's nodes filled
// from its part of the column as it comes into view. Pictures the icon cache does not hold yet load on their own.
#include <algorithm>
#include <set>
#include <string>

#include "content/catalogue/game_data.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/scroll/item_icons.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "screens/menu/shop/shop_rows.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {
namespace {

using menu::ShopRow;

// Marks the animated displays that LoadPackPictures puts into a pack's slots; BindPack finds them
// by this name to remove them when the row is reused.
constexpr const char* kDisplayName = "stickerDisplay";

// Picture loads run on their own, not as routines of the rows: a row may be switched off (out of view, or pooled)
// while its picture loads, and it is the row's name that tells whether the picture is still its own.
engine::Task<void> LoadHeaderPicture(engine::Weak<engine::Image> image, std::string id) {
  menu::ItemIcon icon = co_await menu::LoadItemIcon("background", id);
  // The image may be gone after the wait, so it is reached through the weak reference again.
  if (engine::Image* target = image.Get()) target->sprite = icon.sprite;
}

// Loads one product's picture and hands it over only if the tile still carries that product's
// name. BindTile renames the tile before it starts this load, so the name works as a ticket for
// the result.
engine::Task<void> LoadTilePicture(engine::Weak<ShopItem> tile, std::string category, std::string id) {
  menu::ItemIcon icon = co_await menu::LoadItemIcon(category, id);
  ShopItem* t = tile.Get();
  // A tile that was "ShopItem_a" when the load began and is "ShopItem_b" now drops the picture of
  // a.
  if (t && t->GetNode()->Name() == "ShopItem_" + id) t->SetPicture(icon.sprite);
}

// Fills a pack card step by step: the background first, then one slot per content, in order. The
// shared pack keeps the contents alive across the waits, and `picture` is shared with the tap
// action made in BindPack, which reads it when the card is tapped.
engine::Task<void> LoadPackPictures(engine::Weak<ShopItem> tile, engine::Weak<engine::Node> holder,
                                    std::shared_ptr<Pack> pack, std::shared_ptr<engine::SpritePtr> picture) {
  const std::string name = "ShopItem_" + pack->PublicID;
  // Gives the slots' holder only while the tile exists and still shows this pack, otherwise null.
  // Ask again after every co_await: the row may have been bound to another pack meanwhile.
  auto still = [&]() -> engine::Node* {
    ShopItem* t = tile.Get();
    return t && t->GetNode()->Name() == name ? holder.Get() : nullptr;
  };
  menu::ItemIcon background = co_await menu::LoadItemIcon("background", "background_" + pack->Background);
  // There is no wait between the check and the second Get, so the tile that was checked is the one
  // filled.
  if (still()) tile.Get()->SetPicture(background.sprite);
  if (!pack->Products) co_return;
  size_t slot = 0;
  for (const PackProduct& content : *pack->Products) {
    menu::ItemIcon icon = co_await menu::LoadItemIcon(content.Category, content.PublicID);
    *picture = icon.sprite;  // the last content's picture is the pack's picture
    std::shared_ptr<StickerSO> sticker;
    // Other categories leave `sticker` null and take the still picture below.
    if (content.Category == "sticker") sticker = co_await GameData::Get<StickerSO>(content.PublicID);
    engine::Node* shown = still();
    if (!shown) co_return;
    // The slot number advances even when the slot is missing, so content i stays matched to child
    // i. Contents beyond the last slot draw nothing, but still update `picture`.
    engine::Node* s = shown->GetChild(slot++);
    if (!s) continue;
    auto* image = s->GetComponent<engine::Image>();
    // A sticker without a shop template falls back to its still picture.
    if (sticker && sticker->ShopTemplate) {
      // A sticker shows its animated display in place of the still picture, under the content's count.
      image->sprite = nullptr;
      // An image without a sprite still paints its plain colour, as the scrim of the purchase
      // pages does, so the alpha has to go to 0 too.
      image->color.a = 0;
      engine::Node* display = sticker->ShopTemplate->Instantiate(s);
      display->SetName(kDisplayName);
      display->SetSiblingIndex(0);
      display->transform.localPosition = {};
      display->transform.localScale = {menu::kStickerDisplayScale, menu::kStickerDisplayScale, 1};
      if (auto* group = display->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
    } else {
      image->sprite = icon.sprite;
      // A sticker shown earlier in this slot left the alpha at 0.
      image->color.a = 1;
    }
  }
}

}  // namespace

// Rebuilds the column and hands the list its callbacks. They read `column` through the panel, so
// the column may only be replaced together with a new SetSource, or the list works with old row
// counts and heights.
void Menu_ShopPanel::LoadShop() {
  ++rebuilds;
  std::vector<ShopProduct> leftOut;
  const auto& shop = TarkamonClient::Shop();
  // Without a loaded store the column is empty. Products the builder could not place come back in
  // `leftOut` and are only logged.
  column = shop ? menu::BuildShopColumn(*shop, &leftOut) : std::vector<ShopRow>{};
  // Kept across reloads, so each pair of id and category is warned about once; the same product
  // under a different unknown category is reported again.
  static std::set<std::string> reported;
  for (const auto& p : leftOut)
    if (reported.insert(p.Product.PublicID + "|" + p.Product.Category).second)
      engine::log::Warning("[Shop] product {} has the unknown category \"{}\"; it is not shown", p.Product.PublicID,
                           p.Product.Category);
  if (!list) return;
  list->SetSource({[this] { return column.size(); }, [this](size_t i) { return menu::RowHeight(column[i]); },
                   [this](size_t i) { return menu::RowKind(column[i]); }, menu::MakeShopRow,
                   [this](engine::Node* row, size_t index) { BindRow(row, index); }});
}

// Fills a row for the given index. The row may have shown something else before, so each case has
// to set whatever it depends on, including switching parts off.
void Menu_ShopPanel::BindRow(engine::Node* row, size_t index) {
  if (index >= column.size()) return;
  const ShopRow& shopRow = column[index];
  switch (shopRow.kind) {
    case ShopRow::Kind::Header: {
      auto* image = row->Find("headerPanel/image")->GetComponent<engine::Image>();
      const std::string id = "background_" + shopRow.collection->PublicID;
      // A picture already in the icon cache goes in at once; a null one also clears what the
      // reused row showed until the load is done.
      image->sprite = menu::KnownItemIcon("background", id);
      if (!image->sprite) LoadHeaderPicture(image, id).Detach("shop header picture");
      const std::string title = menu::CollectionTitle(shopRow.collection->PublicID);
      engine::Node* plate = row->Find("headerPanel/titlePlate");
      // A collection without a title hides the whole plate rather than showing it blank.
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
        // Spare tiles are switched off: a row with one product keeps tile 0 and hides the rest.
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
  // The name is the tile's identity: the picture loader compares it and TileFor searches by it, so
  // it must be set before the load starts.
  tile->GetNode()->SetName("ShopItem_" + p.PublicID);
  const bool currency = menu::IsCurrency(p.Category);
  const bool myket = p.PriceType == "toman";
  engine::SpritePtr known = menu::KnownItemIcon(p.Category, p.PublicID);
  std::function<void()> action;
  engine::Weak<ShopItem> weakTile(tile);
  // Currency opens the offer page and everything else the product page. Both actions hold their
  // own copy of the product, so a rebuilt column does not affect them, and read the tile's picture
  // at the tap, which includes one that loaded late.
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
  // Currency gets neither a rarity badge nor the owned mark, whatever the product says.
  tile->Init(known, p.Title, p.Price, menu::PlainDigits(p.Quantity), GetPriceType(p.PriceType), std::move(action),
             currency ? nullptr : RarityBadge(p.Rarity), currency ? false : product.Bought, p.PriceType, myket);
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
  // The first content decides whether the pack is owned; a pack without contents counts as not
  // owned. OnClickedPack uses the same rule, and the two must agree.
  const bool bought = !contents.empty() && contents.front().Bought;
  engine::Node* holder = card->Find("holder");
  // The load and the tap action can outlast the column this pack came from, so they share a copy.
  auto packCopy = std::make_shared<Pack>(pack);
  engine::Weak<ShopItem> weakTile(tile);
  // Empty until LoadPackPictures stores a content's picture; until then OnClickedPack uses the
  // tile's own picture.
  auto picture = std::make_shared<engine::SpritePtr>();
  tile->Init(
      menu::KnownItemIcon("background", "background_" + pack.Background), pack.Title, pack.Price, menu::PlainDigits(0),
      GetPriceType(pack.PriceType),
      [this, packCopy, weakTile, picture] { OnClickedPack(*packCopy, weakTile.Get(), *picture); }, nullptr, bought,
      pack.PriceType, pack.PriceType == "toman");
  if (tile->rarityImage) {
    tile->rarityImage->sprite = RarityBadge(pack.Rarity);
    tile->rarityImage->GetNode()->SetActive(tile->rarityImage->sprite != nullptr);
  }
  const auto& shop = TarkamonClient::Shop();
  // Never more cells than slots: 3 contents in a holder of 5 ask for 3 positions, and slots 3 and
  // 4 are switched off below.
  const std::vector<engine::Vec2> cells = menu::PackCellPositions(std::min(contents.size(), holder->ChildCount()));
  for (size_t i = 0; i < holder->ChildCount(); ++i) {
    engine::Node* slot = holder->GetChild(i);
    slot->SetActive(i < cells.size());
    if (i < cells.size()) slot->GetComponent<engine::RectTransform>()->SetAnchoredPosition(cells[i]);
    slot->GetComponent<engine::Image>()->sprite = nullptr;
    // A reused row drops the display of the pack it showed before.
    for (const auto& child : slot->Children())
      if (child->Name() == kDisplayName) {
        // Switched off first, so it is hidden no matter when Destroy takes it away.
        child->SetActive(false);
        engine::Engine::Current().Destroy(child.get());
      }
    // Slots past the contents, or a store that is not loaded, give 0, which blanks the count and
    // hides its plate.
    const int quantity = i < contents.size() && shop ? menu::PackContentQuantity(contents[i], *shop) : 0;
    if (engine::Node* count = slot->Find("count"))
      theme::SetLabel(count->GetComponent<engine::Text>(), quantity > 0 ? "×" + menu::PlainDigits(quantity) : "");
    if (engine::Node* plate = slot->Find("countPlate")) plate->SetActive(quantity > 0);
  }
  // Started last: it relies on the tile's new name, and the loop above would wipe any picture it
  // had already placed.
  LoadPackPictures(tile, holder, packCopy, picture).Detach("shop pack pictures");
}

}  // namespace Tarkamon
