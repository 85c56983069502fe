/*
 * Sets up the layer on which reward packages are opened. Packages fills a PackageQueueManager with
 * one PackageData per rarity, holding the node templates and stage pictures for it. The templates
 * are recipes: each wraps a function that builds its nodes under the parent it is given, so
 * setting up the list puts no package on screen. A built package carries a PackageController,
 * whose fields point at the parts it works with.
 */
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/menu_art.hpp"
#include "screens/menu/menu_build.hpp"
#include "screens/menu/packages/package_controller.hpp"
#include "screens/menu/packages/package_queue_manager.hpp"
#include "screens/menu/packages/reward_display_ui.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu::build {
namespace {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

engine::Image* Picture(Node* parent, std::string name, engine::SpritePtr sprite, Vec2 position, Vec2 size) {
  return theme::MakePicture(parent, std::move(name), std::move(sprite), position, size, false);
}

// A package: a dimmed screen with the package, its tap hint, the burst behind it, light streaks and the flash.
engine::NodeTemplate PackageTemplate(engine::Color tint) {
  // The tint is captured by value because the function is run after PackageTemplate has returned.
  return engine::NodeTemplate([tint](Node* parent) {
    Node* root = ui::CreateStretched(parent, "Package");
    // The root stays inactive while it is wired and is switched on as the last step, so the
    // controller does not go live with its fields still unset.
    root->SetActive(false);
    auto* dim = root->AddComponent<engine::Image>();
    dim->color = theme::Scrim;  // takes the taps so nothing behind reacts
    root->AddComponent<engine::CanvasGroup>();
    auto* c = root->AddComponent<PackageController>();
    // Creation order is drawing order from here on: burst and glows come first and end up behind
    // the package, the flash comes last and covers everything. Put a new part where it should lie
    // in that stack.
    Node* effects = ui::CreateRect(root, "packageEffectHolder", {0, 120}, {900, 900});
    Node* burst = Picture(effects, "Burst", menu_art::Burst(), {0, 0}, {900, 900})->GetNode();
    burst->SetActive(false);
    c->packageEffectHolder = effects;
    Node* reward =
        Picture(root, "rewardEffect", art::Circle(400, {1, 0.95f, 0.7f, 0.35f}), {0, 120}, {1000, 1000})->GetNode();
    c->rewardEffect = reward;
    // The glow is the one part that uses the rarity's tint, at 30 percent opacity.
    Node* idle =
        Picture(root, "idleEffect", art::Circle(300, {tint.r, tint.g, tint.b, 0.3f}), {0, 120}, {700, 700})->GetNode();
    idle->SetActive(false);
    c->idleEffect = idle;
    for (int i = 0; i < 3; ++i) {
      // Each streak is paired with its own target. Starts are at x -300, 0 and 300, targets at
      // -200, 0 and 200 and higher up, so the three lines draw closer together towards the top.
      engine::Image* streak =
          Picture(root, "Light" + std::to_string(i), menu_art::LightStreak(), {-300.f + 300.f * i, -300}, {40, 240});
      auto* light = streak->GetNode()->AddComponent<UILightEffect>();
      // One unit in size and without a picture: it only marks a point.
      light->targetPoint = ui::CreateRect(root, "LightTarget" + std::to_string(i), {-200.f + 200.f * i, 600}, {1, 1});
      c->lightEffects.push_back(light);
    }
    Node* holder = ui::CreateRect(root, "packageHolder", {0, 120}, {400, 360});
    c->packageHolder = holder;
    // No sprite yet, since the closed, opening and bursting pictures are kept in
    // PackageData::Stages and not in this template.
    c->packageImage = Picture(holder, "packageImage", nullptr, {0, 0}, {400, 360});
    Node* hint = ui::CreateRect(root, "textHolder", {0, -260}, {700, 100});
    Caption(hint, "Text", "برای باز کردن ضربه بزنید", theme::BodySize, {0, 0}, {700, 100}, theme::OnDark);
    c->textHolder = hint;
    Node* panel = ui::CreateRect(root, "rewardPanel", {0, 120}, {1000, 500});
    auto* display = panel->AddComponent<RewardDisplayUI>();
    display->missingPicture = menu_art::MissingItem();
    c->rewardPanel = display;
    Node* flash = Picture(root, "clickEffect", menu_art::Flash(), {0, 120}, {240, 240})->GetNode();
    c->clickEffect = flash;
    c->clickEffectCanvasGroup = flash->AddComponent<engine::CanvasGroup>();
    c->clickEffectCanvasGroup->alpha = 0;
    // At rest the flash is hidden twice, by zero alpha and by zero scale, so showing it means
    // raising both.
    flash->transform.localScale = {0, 0, 1};
    root->SetActive(true);
    return root;
  });
}

// A revealed currency: its picture, the label (child 0) and the amount (child 1).
engine::NodeTemplate CurrencyTemplate(engine::SpritePtr (*picture)(), engine::Color color) {
  // The picture is passed as a function and called when a card is built, not when the template is
  // made.
  return engine::NodeTemplate([picture, color](Node* parent) {
    engine::Image* card = ui::CreateImage(parent, "Currency", {1, 1, 1, 1}, {0, 0}, {260, 320});
    card->sprite = art::RoundedRect(120, 120, theme::CardRadius, theme::Surface, color, 6);
    card->type = engine::Image::Type::Sliced;
    card->raycastTarget = false;
    Node* n = card->GetNode();
    // Label and amount must be created first and in this order, because they are found by child
    // index; anything added before them, the picture included, would shift the numbers.
    Caption(n, "Label", "", theme::BodySize, {0, 110}, {240, 70}, theme::Ink);
    Caption(n, "Amount", "", theme::HeadingSize, {0, -110}, {240, 80}, theme::Ink);
    Picture(n, "Picture", picture(), {0, 0}, {150, 150});
    return n;
  });
}

// A revealed item: its picture (the root's image) and its label (child 0).
engine::NodeTemplate ItemTemplate() {
  return engine::NodeTemplate([](Node* parent) {
    engine::Image* picture = ui::CreateImage(parent, "Item", {1, 1, 1, 1}, {0, 0}, {240, 240});
    picture->raycastTarget = false;
    picture->preserveAspect = true;
    Node* n = picture->GetNode();
    // The label sits above the item: it starts at 130 and the picture ends at 120.
    Caption(n, "Label", "", theme::BodySize, {0, 170}, {300, 80}, theme::OnDark);
    return n;
  });
}

}  // namespace

void Packages(Node* canvas) {
  // Stretched over the canvas, so a package root that stretches to this layer dims the whole
  // screen.
  Node* layer = ui::CreateStretched(canvas, "Packages");
  Node* managerNode = ui::CreateRect(layer, "PackageQueueManager");
  // Inactive until the list below is complete, so the manager does not start with missing
  // templates.
  managerNode->SetActive(false);
  auto* manager = managerNode->AddComponent<PackageQueueManager>();
  // Packages are to appear under the layer, beside the manager's node and not inside it.
  manager->spawnPoint = layer;
  // Only the tint and the stage pictures differ between rarities; the coin, ruby and item
  // templates are made alike for each. A new rarity needs an entry here as well as its colour and
  // pictures in menu_art.
  for (const char* rarity : {"none", "base", "good", "rare", "epic"}) {
    PackageData t;
    t.Category = rarity;
    t.PackageTemplate = PackageTemplate(menu_art::RarityColor(rarity));
    t.Stages = menu_art::PackageStages(rarity);
    t.GoldRewardTemplate = CurrencyTemplate(menu_art::Coin, theme::Gold);
    t.GemRewardTemplate = CurrencyTemplate(menu_art::Ruby, theme::Ruby);
    t.ItemRewardTemplates = ItemTemplate();
    manager->packageTemplates.push_back(std::move(t));
  }
  managerNode->SetActive(true);
}

}  // namespace Tarkamon::menu::build
