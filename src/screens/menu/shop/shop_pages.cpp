/*
 * Builds the shop's two purchase pop-ups from one shared frame and runs them. The Make functions
 * create the nodes and set the pages' pointers, and Initialize hooks up the buttons. For each item
 * shown, Init or InitAsync overwrites what the previous item left behind and starts the picture's
 * pop. A press on the buy button passes the shop panel an order with a callback; when the panel
 * runs it, the page closes and the shop refreshes. Pictures not at hand yet load in the background
 * and are put in later.
 */
#include "screens/menu/shop/shop_pages.hpp"

#include "content/catalogue/game_data.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/scroll/item_icons.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {
namespace {

using engine::Vec2;

constexpr Vec2 kCardSize{900, 1240};

// Starts without a sprite; the caller or a later Init supplies it.
engine::Image* Picture(engine::Node* parent, const char* name, Vec2 position, Vec2 size) {
  return theme::MakePicture(parent, name, nullptr, position, size);
}

// What MakeFrame hands back, so that each page can add its own parts to the card.
struct Frame {
  engine::Node* root;
  engine::Node* card;
};

// The scrim (its press closes the page), the card, the close button, title, picture, price row and buy button.
template <class Page>
Frame MakeFrame(engine::Node* parent, const char* name, Page*& page) {
  // The two page classes share no base with these fields; the template works because both name
  // them alike. A field renamed in one page must be renamed in the other and here.
  engine::Node* root = engine::ui::CreateStretched(parent, name);
  auto* scrim = root->AddComponent<engine::Image>();
  scrim->color = theme::Scrim;
  root->AddComponent<engine::CanvasGroup>();
  page = root->AddComponent<Page>();
  page->IsPopUp = true;
  page->closePanel = root->AddComponent<engine::Button>();
  // MakeCard returns something one level below the card's own node, hence the step up to the
  // parent that holds all the parts.
  engine::Node* card = theme::MakeCard(root, "Card", {}, kCardSize)->GetNode()->Parent();
  // Half the card less 40 on each axis: 450 - 40 = 410 and 620 - 40 = 580, just inside the corner.
  page->closeButton = theme::MakeIconButton(card, "closeButton", nullptr, {kCardSize.x / 2 - 40, kCardSize.y / 2 - 40},
                                            theme::MinimumTouch, theme::Primary, "\u00D7");
  page->title = theme::MakeFittedLabel(card, "title", "", theme::TitleSize, {0, 500}, {640, 120}, theme::Ink,
                                       engine::TextAnchor::MiddleCenter);
  page->productImage = Picture(card, "productImage", {0, 130}, {460, 460});
  page->price = theme::MakeFittedLabel(card, "price", "", theme::TitleSize, {-40, -250}, {360, 110}, theme::Ink,
                                       engine::TextAnchor::MiddleCenter);
  page->typeImage = Picture(card, "typeImage", {180, -250}, {96, 96});
  // Sits at the same height as the price and its type picture because it takes their place; Init
  // and InitAsync show one or the other.
  page->freeImage = Picture(card, "freeImage", {0, -250}, {260, 116});
  page->freeImage->sprite = theme::art::FreeBadge();
  page->freeImage->preserveAspect = false;
  theme::MakeFittedLabel(page->freeImage->GetNode(), "Label", "رایگان", theme::HeadingSize, {}, {240, 100},
                         theme::OnAction, engine::TextAnchor::MiddleCenter);
  page->freeImage->GetNode()->SetActive(false);
  page->actionButton = theme::MakeButton(card, "actionButton", "خرید", theme::ButtonKind::Primary, {0, -440});
  return {root, card};
}

// Grows the picture to `peak` over 0.3, then settles it at `size` over 0.2. The caller sets the
// scale to 0 first. Tweens still running from the previous opening are killed, otherwise two
// sequences would write the same scale.
void StartPicturePop(engine::Node* picture, float size, float peak) {
  engine::tween::Kill(picture);
  auto seq = engine::tween::NewSequence();
  seq.Append(engine::tween::Scale(picture, peak, 0.3f));
  seq.Append(engine::tween::Scale(picture, size, 0.2f));
}

// A page opened before its tile's picture arrived shows the picture when it loads (and nothing until then).
engine::Task<void> LoadPicture(engine::Weak<engine::Image> image, std::string category, std::string id) {
  menu::ItemIcon icon = co_await menu::LoadItemIcon(category, id);
  // A page that was given a picture during the wait keeps it.
  if (engine::Image* target = image.Get(); target && !target->sprite) {
    target->sprite = icon.sprite;
    target->color.a = 1;
  }
}

// Tries the sprite it was given, then the icon cache, and only then starts a load. Until that load
// ends the image is fully clear, since without a sprite it would paint a plain block; LoadPicture
// raises the alpha again.
void ShowPicture(engine::Image* image, engine::SpritePtr sprite, const std::string& category, const std::string& id) {
  if (!sprite) sprite = menu::KnownItemIcon(category, id);
  image->sprite = sprite;
  image->color.a = sprite ? 1.f : 0.f;
  if (!sprite) LoadPicture(image, category, id).Detach("shop page picture");
}

}  // namespace

Menu_ShopPage* MakeShopOfferPage(engine::Node* parent, Menu_ShopPanel* shop) {
  Menu_ShopPage* page = nullptr;
  Frame frame = MakeFrame(parent, "Menu_ShopPage", page);
  // Without the panel the buy button does nothing.
  page->shop = shop;
  page->quantity = theme::MakeFittedLabel(frame.card, "quantity", "", theme::HeadingSize, {0, -120}, {600, 90},
                                          theme::Secondary, engine::TextAnchor::MiddleCenter);
  return page;
}

Menu_ShopPageproduct* MakeShopProductPage(engine::Node* parent, Menu_ShopPanel* shop) {
  Menu_ShopPageproduct* page = nullptr;
  Frame frame = MakeFrame(parent, "Menu_ShopPageproduct", page);
  page->shop = shop;
  // Unlike the offer page, `quantity` is a picture here and holds the rarity badge.
  page->quantity = Picture(frame.card, "quantity", {-250, 330}, {110, 110});
  // Takes the place of the price row at -250 when the item is owned.
  page->boughtImage = Picture(frame.card, "boughtImage", {0, -250}, {120, 120});
  page->boughtImage->sprite = theme::art::OwnedMark();
  // Hangs 190 below the mark, at -250 - 190 = -440 on the card, which is where the buy button
  // sits; InitAsync hides that button for an owned item, so the two do not overlap.
  theme::MakeFittedLabel(page->boughtImage->GetNode(), "Label", "خریداری شده", theme::HeadingSize, {0, -190}, {600, 90},
                         theme::Right, engine::TextAnchor::MiddleCenter);
  page->boughtImage->GetNode()->SetActive(false);
  return page;
}

// --- Offer page

void Menu_ShopPage::Initialize() {
  UiView::Initialize();
  // The resting place Init returns the picture to at every opening.
  pictureStart = productImage->GetNode()->transform.localPosition;
  // Listeners are cleared before they are added, so a second Initialize does not make one press
  // buy twice.
  closeButton->onClick.RemoveAllListeners();
  closePanel->onClick.RemoveAllListeners();
  actionButton->onClick.RemoveAllListeners();
  closeButton->onClick.AddListener([] { menu::CloseView<Menu_ShopPage>(); });
  closePanel->onClick.AddListener([] { menu::CloseView<Menu_ShopPage>(); });
  actionButton->onClick.AddListener([this] { Buy(); });
}

// Shows a currency offer and keeps the values that Buy needs when the button is pressed later.
void Menu_ShopPage::Init(const std::string& productName, int productPrice, const std::string& productQuantity,
                         engine::SpritePtr productTypeImage, engine::SpritePtr image, const std::string& ID,
                         const std::string& priceType, const std::string& productCategory) {
  // A zero start counts as not recorded yet, which covers an Init that comes before Initialize.
  if (pictureStart == engine::Vec3{} && productImage) pictureStart = productImage->GetNode()->transform.localPosition;
  publicID = ID;
  type = priceType;
  // The order uses the price as given; only the label below goes through PriceText.
  itemPrice = productPrice;
  category = productCategory;
  // BuyProduct left the button disabled after the last purchase.
  theme::SetButtonEnabled(actionButton, true);
  theme::SetLabel(title, productName);
  theme::SetLabel(price, ShopItem::PriceText(productPrice, priceType == "toman"));
  typeImage->sprite = std::move(productTypeImage);
  theme::SetLabel(quantity, productQuantity);
  ShowPicture(productImage, std::move(image), productCategory, ID);
  engine::Node* picture = productImage->GetNode();
  picture->transform.localPosition = pictureStart;
  // The pop grows from nothing: 0 to 1.3, then back to 1.
  picture->transform.localScale = {0, 0, 0};
  menu::SendDesignEvent("Navigation:SpecialOffer:" + publicID + ":ClickOnIcon");
  StartPicturePop(picture, 1.f, 1.3f);
  const bool free = priceType == "free";
  freeImage->GetNode()->SetActive(free);
  // A price type the panel has no picture for arrives as null, and its image is hidden as well.
  typeImage->GetNode()->SetActive(!free && typeImage->sprite != nullptr);
  price->GetNode()->SetActive(!free);
}

// Sends the order only. The page itself changes nothing until the panel runs the callback, which
// leads to BuyProduct.
void Menu_ShopPage::Buy() {
  if (!shop) return;
  shop->Buy({publicID, category, type, itemPrice, [this] { BuyProduct(); }});
}

// Finishes a purchase. The button is disabled before the page closes, so another press cannot
// place a second order; the next Init enables it.
void Menu_ShopPage::BuyProduct() {
  theme::SetButtonEnabled(actionButton, false);
  menu::CloseView<Menu_ShopPage>();
  menu::ShowFloatingText("ok_buy");
  if (shop) shop->RefreshAfterPurchase();
}

// --- Product page

void Menu_ShopPageproduct::Initialize() {
  UiView::Initialize();
  // Cleared first for the same reason as on the offer page: one press, one call.
  actionButton->onClick.RemoveAllListeners();
  pictureStart = productImage->GetNode()->transform.localPosition;
  closeButton->onClick.RemoveAllListeners();
  closePanel->onClick.RemoveAllListeners();
  closeButton->onClick.AddListener([] { menu::CloseView<Menu_ShopPageproduct>(); });
  closePanel->onClick.AddListener([] { menu::CloseView<Menu_ShopPageproduct>(); });
  actionButton->onClick.AddListener([this] { Buy(); });
}

// Shows a cosmetic product or a pack. Two ids come in: `ID` is what gets bought, `productPublicId`
// is what gets pictured. They are equal for a single product, while a pack passes its own id and
// that of its first content.
void Menu_ShopPageproduct::InitAsync(const std::string& productName, const std::string& productCategory,
                                     const std::string& productPublicId, int productPrice, engine::SpritePtr rarity,
                                     engine::SpritePtr productTypeImage, engine::SpritePtr image, float itemsize,
                                     const std::string& ID, const std::string& priceType, bool bought, ShopItem* tile) {
  if (pictureStart == engine::Vec3{} && productImage) pictureStart = productImage->GetNode()->transform.localPosition;
  // Disabled while the fields change, so no press can order a mix of two items; enabled again near
  // the end.
  theme::SetButtonEnabled(actionButton, false);
  buyId = ID;
  publicID = productPublicId;
  category = productCategory;
  type = priceType;
  itemPrice = productPrice;
  shopItem = tile;
  menu::SendDesignEvent("Navigation:SpecialOffer:" + buyId + ":ClickOnIcon");
  theme::SetLabel(title, productName);
  theme::SetLabel(price, ShopItem::PriceText(productPrice, priceType == "toman"));
  typeImage->sprite = std::move(productTypeImage);
  quantity->sprite = rarity;
  quantity->GetNode()->SetActive(rarity != nullptr);

  engine::Node* picture = productImage->GetNode();
  // Sticker displays from earlier items are children of the picture and would otherwise stay on
  // top of the new one.
  for (const auto& child : picture->Children()) engine::Engine::Current().Destroy(child.get());
  if (productCategory != "sticker") {
    ShowPicture(productImage, std::move(image), productCategory, productPublicId);
  } else {
    productImage->sprite = nullptr;
    // Hides the plain image under the display that is about to load.
    productImage->color.a = 0;
    // The sticker's animated display replaces the still picture; it loads in the background.
    engine::Weak<engine::Node> weak(picture);
    // The page and the picture may both be gone when the sticker arrives, so the routine holds
    // them weakly.
    engine::Weak<Menu_ShopPageproduct> self(this);
    engine::StartRoutine(this, [self, weak, id = productPublicId, fallback = image]() -> engine::Task<void> {
      std::shared_ptr<StickerSO> sticker = co_await GameData::Get<StickerSO>(id);
      engine::Node* target = weak.Get();
      // The page may show another item by now: only the last one's display goes in.
      if (!target || !self.Get() || self.Get()->publicID != id) co_return;
      // Prefers the shop template, then the sticker's general one; if neither exists, or the
      // sticker did not load, the still picture passed in is used.
      const auto& display =
          sticker ? (sticker->ShopTemplate ? sticker->ShopTemplate : sticker->StickerTemplate) : nullptr;
      if (display) {
        engine::Node* shown = display->Instantiate(target);
        shown->transform.localPosition = {};
        shown->transform.localScale = {2, 2, 1};
        if (auto* group = shown->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
      } else if (auto* image = target->GetComponent<engine::Image>()) {
        // Undoes the alpha of 0 set before the load.
        image->color.a = 1;
        image->sprite = fallback;
      }
    });
  }
  picture->transform.localPosition = pictureStart;
  picture->transform.localScale = {0, 0, 0};
  theme::SetButtonEnabled(actionButton, true);
  // The overshoot is a fixed 0.1: a castle goes to 1.6 and settles at 1.5, other items go to 1.1
  // and then 1.
  StartPicturePop(picture, itemsize, itemsize + 0.1f);

  // An owned item shows only the owned mark. One not owned keeps the buy button, with the free
  // badge if it is free, or else the price and its type picture.
  actionButton->GetNode()->SetActive(!bought);
  boughtImage->GetNode()->SetActive(bought);
  const bool free = priceType == "free";
  freeImage->GetNode()->SetActive(!bought && free);
  typeImage->GetNode()->SetActive(!bought && !free && typeImage->sprite != nullptr);
  price->GetNode()->SetActive(!bought && !free);
}

void Menu_ShopPageproduct::Buy() {
  if (!shop) return;
  // Orders by buyId, not publicID, which for a pack names only its first content.
  shop->Buy({buyId, category, type, itemPrice, [this] { AddItem(); }});
}

// The callback of a granted order: plays the product effect if an effect system exists, then
// closes the page and refreshes the shop as BuyProduct does.
void Menu_ShopPageproduct::AddItem() {
  theme::SetButtonEnabled(actionButton, false);
  if (EffectSystem* effects = EffectSystem::Instance()) effects->AddEffect("product", 0);
  menu::CloseView<Menu_ShopPageproduct>();
  menu::ShowFloatingText("ok_buy");
  if (shop) shop->RefreshAfterPurchase();
}

}  // namespace Tarkamon
