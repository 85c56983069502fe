/*
 * Builds the preview pop-up and refills it for each item shown. MakeInventoryPreview lays out the
 * scrim, card, picture, badge and buttons; Initialize binds the two ways to close; Init then swaps
 * in an item's contents and its action. One page object serves item after item, so both methods
 * clear old listeners before adding theirs.
 */
#include "screens/menu/inventory/inventory_preview.hpp"

#include "content/catalogue/rarity_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {

Menu_InventoryPage* MakeInventoryPreview(engine::Node* parent) {
  engine::Node* root = engine::ui::CreateStretched(parent, "Menu_InventoryPage");
  auto* scrim = root->AddComponent<engine::Image>();
  scrim->color = theme::Scrim;
  root->AddComponent<engine::CanvasGroup>();
  auto* page = root->AddComponent<Menu_InventoryPage>();
  page->IsPopUp = true;
  // The button sits on the stretched root, so the area around the card acts as a close button too.
  page->closePanel = root->AddComponent<engine::Button>();
  const engine::Vec2 size{880, 1100};
  engine::Node* card = theme::MakeCard(root, "Card", {}, size)->GetNode()->Parent();
  // The offsets are from the card's centre: 880 / 2 - 40 = 400 across and 1100 / 2 - 40 = 510 up,
  // which puts the close button in the top right corner.
  page->closeButton = theme::MakeIconButton(card, "closeButton", nullptr, {size.x / 2 - 40, size.y / 2 - 40},
                                            theme::MinimumTouch, theme::Primary, "\u00D7");
  page->title = theme::MakeFittedLabel(card, "title", "", theme::TitleSize, {0, 430}, {620, 120}, theme::Ink,
                                       engine::TextAnchor::MiddleCenter);
  auto* picture = engine::ui::CreateRect(card, "productImage", {0, 60}, {380, 380})->AddComponent<engine::Image>();
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  page->productImage = picture;
  auto* rarity = engine::ui::CreateRect(card, "rarityImage", {-320, 430}, {110, 110})->AddComponent<engine::Image>();
  rarity->preserveAspect = true;
  rarity->raycastTarget = false;
  page->rarityImage = rarity;
  page->chchoiceButton = theme::MakeButton(card, "chchoiceButton", "انتخاب", theme::ButtonKind::Primary, {0, -380});
  return page;
}

void Menu_InventoryPage::Initialize() {
  UiView::Initialize();
  closeButton->onClick.RemoveAllListeners();
  closePanel->onClick.RemoveAllListeners();
  closeButton->onClick.AddListener([] { menu::CloseView<Menu_InventoryPage>(); });
  closePanel->onClick.AddListener([] { menu::CloseView<Menu_InventoryPage>(); });
}

// Fills the pop-up for one item and starts its picture's animation. A caller with a badge picture
// of its own may replace rarityImage's sprite after this returns, as the inventory tabs do.
void Menu_InventoryPage::Init(const std::string& titleText, engine::SpritePtr image, const std::string& rarity,
                              std::function<void()> action, float itemsize) {
  engine::Node* picture = productImage->GetNode();
  picture->transform.localScale = {0, 0, 0};
  theme::SetLabel(title, titleText);
  productImage->sprite = std::move(image);
  engine::tween::Kill(picture);
  auto seq = engine::tween::NewSequence();
  // The picture overshoots and settles: with itemsize 1 it grows from 0 to 1.1 in 0.3 s, then
  // shrinks to 1 in 0.2 s.
  seq.Append(engine::tween::Scale(picture, itemsize + 0.1f, 0.3f));
  seq.Append(engine::tween::Scale(picture, itemsize, 0.2f));
  onClick = std::move(action);
  RarityManager* manager = RarityManager::Instance();
  // With no manager or no sprite for the word, the badge is switched off so that no blank image
  // shows.
  rarityImage->sprite = manager ? manager->GetRarity(rarity) : nullptr;
  rarityImage->GetNode()->SetActive(rarityImage->sprite != nullptr);
  // Without this, each Init would leave one more listener behind and a single tap would run the
  // current action several times.
  chchoiceButton->onClick.RemoveAllListeners();
  chchoiceButton->onClick.AddListener([this] {
    if (onClick) onClick();
  });
}

}  // namespace Tarkamon
