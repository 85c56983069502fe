/*
 * Builds a shop tile and fills it for one product. MakeShopTile creates the nodes once, with the
 * free badge and the owned mark hidden, and Init can then be called again and again to reuse the
 * tile for another product. The price, free badge and owned mark share the bottom strip of the
 * card, so Init and BoughtItem switch them to keep one state visible. Taps go through Tap to
 * whichever action Init stored last.
 */
#include "screens/menu/shop/shop_item.hpp"

#include "content/catalogue/rarity_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {
namespace {

engine::Image* Picture(engine::Node* parent, const char* name, engine::Vec2 position, engine::Vec2 size) {
  return theme::MakePicture(parent, name, nullptr, position, size);
}

}  // namespace

ShopItem* MakeShopTile(engine::Node* tile, bool withRarity) {
  auto* item = tile->AddComponent<ShopItem>();
  // The card is the parent of the node MakeCard returns. Stretching it next makes it follow the
  // tile with a margin of 8 on each side, in place of the 100 by 100 given here.
  engine::Node* card = theme::MakeCard(tile, "Card", {}, {100, 100})->GetNode()->Parent();
  engine::ui::RectOf(card)->Stretch({8, 8}, {-8, -8});
  item->button = card->AddComponent<engine::Button>();
  // The listener is added once and calls Tap, so Init can change the action without touching the
  // button.
  item->button->onClick.AddListener([item] { item->Tap(); });
  item->image = Picture(card, "image", {0, 60}, {230, 230});
  item->title = theme::MakeFittedLabel(card, "title", "", theme::CaptionSize, {0, -86}, {280, 56}, theme::Ink,
                                       engine::TextAnchor::MiddleCenter);
  // Whether this image exists decides what Init shows in the top corner: the rarity badge when it
  // does, the quantity when it does not.
  if (withRarity) item->rarityImage = Picture(card, "rarityImage", {-110, 150}, {72, 72});
  item->Quantity = theme::MakeFittedLabel(card, "Quantity", "", theme::NumberSize, {66, 150}, {150, 60},
                                          theme::InkMuted, engine::TextAnchor::MiddleRight);
  item->price = theme::MakeFittedLabel(card, "price", "", theme::BodySize, {-30, -150}, {190, 64}, theme::Ink,
                                       engine::TextAnchor::MiddleCenter);
  item->priceImage = Picture(card, "priceImage", {96, -150}, {60, 60});
  item->freeImage = Picture(card, "freeImage", {0, -150}, {150, 66});
  item->freeImage->sprite = theme::art::FreeBadge();
  item->freeImage->preserveAspect = false;
  theme::MakeFittedLabel(item->freeImage->GetNode(), "Label", "رایگان", theme::CaptionSize, {}, {140, 60},
                         theme::OnAction, engine::TextAnchor::MiddleCenter);
  item->freeImage->GetNode()->SetActive(false);
  item->boughtImage = Picture(card, "boughtImage", {0, -150}, {72, 72});
  item->boughtImage->sprite = theme::art::OwnedMark();
  item->boughtImage->GetNode()->SetActive(false);
  return item;
}

std::string ShopItem::PriceText(int priceValue, bool myket) {
  // Whole-number division: with the flag set, 25000 is shown as 2500, and a last digit other than
  // 0 is dropped.
  return menu::Amount(myket ? priceValue / 10 : priceValue);
}

void ShopItem::SetPicture(engine::SpritePtr picture) {
  if (image) image->sprite = std::move(picture);
}

void ShopItem::Init(engine::SpritePtr picture, const std::string& titleText, int priceValue,
                    const std::string& quantity, engine::SpritePtr priceTypeImage, std::function<void()> action,
                    engine::SpritePtr rarity, bool isBought, const std::string& type, bool myket) {
  SetPicture(std::move(picture));
  if (title) theme::SetLabel(title, titleText);
  // Shown again here: a reused tile may have hidden them for an owned or free item.
  if (price) {
    price->GetNode()->SetActive(true);
    theme::SetLabel(price, PriceText(priceValue, myket));
  }
  if (priceImage) {
    // The null test has to come before the move on the next line, which can leave priceTypeImage
    // empty.
    priceImage->GetNode()->SetActive(priceTypeImage != nullptr);
    priceImage->sprite = std::move(priceTypeImage);
  }
  if (freeImage) freeImage->GetNode()->SetActive(false);
  if (boughtImage) boughtImage->GetNode()->SetActive(false);
  if (rarityImage) {
    rarityImage->sprite = rarity;
    rarityImage->GetNode()->SetActive(rarity != nullptr);
    if (Quantity) Quantity->GetNode()->SetActive(false);
  } else if (Quantity) {
    Quantity->GetNode()->SetActive(true);
    theme::SetLabel(Quantity, quantity);
  }
  // Reset by hand because BoughtItem(false) returns without changing anything.
  bought = false;
  BoughtItem(isBought);
  onClick = std::move(action);
  // Comes after BoughtItem, so a free item that is already owned keeps the owned mark and does not
  // get the free badge.
  if (!isBought && type == "free") {
    if (freeImage) freeImage->GetNode()->SetActive(true);
    if (priceImage) priceImage->GetNode()->SetActive(false);
    if (price) price->GetNode()->SetActive(false);
    if (boughtImage) boughtImage->GetNode()->SetActive(false);
  }
}

// Works one way: true hides the price and the free badge behind the owned mark, and only Init
// brings a tile back. The tap action stays in place for an owned item.
void ShopItem::BoughtItem(bool value) {
  if (!value) return;
  bought = true;
  if (price) price->GetNode()->SetActive(false);
  if (priceImage) priceImage->GetNode()->SetActive(false);
  if (freeImage) freeImage->GetNode()->SetActive(false);
  if (boughtImage) boughtImage->GetNode()->SetActive(true);
}

void ShopItem::Tap() {
  if (onClick) onClick();
}

// Null when there is no manager; Init then hides the rarity image.
engine::SpritePtr RarityBadge(std::string_view rarity) {
  RarityManager* manager = RarityManager::Instance();
  return manager ? manager->GetRarity(rarity) : nullptr;
}

}  // namespace Tarkamon
