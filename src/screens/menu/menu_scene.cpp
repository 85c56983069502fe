#include "screens/menu/menu_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/event_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "game/session/match_maker.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/match/camera/camera_shake.hpp"
#include "screens/menu/menu_art.hpp"
#include "screens/menu/menu_build.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "screens/menu/shell/menu_home_panel.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "screens/menu/shop/shop_pages.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_names.hpp"
#include "services/media/sound_manager.hpp"
#include "ui/art/art.hpp"
#include "ui/art/currency_art.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/motion/personalization.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::menu {
namespace {

using engine::Node;
namespace ui = engine::ui;

Node* FindBelow(Node* root, const std::string& name) {
  if (root->Name() == name) return root;
  for (const auto& child : root->Children())
    if (Node* found = FindBelow(child.get(), name)) return found;
  return nullptr;
}

void Effects(EffectSystem* fx, Node* canvas, View_Main* main) {
  Node* spawn = ui::CreateRect(canvas, "EffectSpawn", {0, 0}, {10, 10});
  auto effect = [&](const char* id, engine::SpritePtr icon, Node* point, const char* sound) {
    EffectData e;
    e.id = id;
    e.itemPrefab = build::FlyingIcon(std::move(icon), 80);
    e.spawnPoint = spawn;
    e.point = point;
    e.soundName = sound;
    return e;
  };
  fx->effectsList = {effect("coin", menu_art::Coin(), main->coinTopButton->GetNode(), "SFX_Gold_4"),
                     effect("ruby", menu_art::Ruby(), main->rubyTopButton->GetNode(), "SFX_Ruby"),
                     effect("news", menu_art::News(), main->newsButton->GetNode(), "")};
  // A bought cosmetic flies to the assets page's button; its icon's first child shows the shop's product picture.
  EffectData product = effect("product", nullptr, FindBelow(canvas, "AssetsPageButton"), "");
  product.itemPrefab = build::ProductIcon(120);
  if (!product.point) product.point = main->profileButton->GetNode();
  fx->effectsList.push_back(std::move(product));
  fx->productPicture = [] {
    UiController* controller = UiController::Instance();
    auto* page = controller ? controller->GetPanel<Menu_ShopPageproduct>() : nullptr;
    return page && page->productImage ? page->productImage->sprite : engine::SpritePtr();
  };
}

// A choice in the inventory redraws the chosen cosmetics through the scene's Personalization: the home page's flag
// and flag base, and the castle of the home page and of the search screen.
void Personalize(Menu_HomePanel* home) {
  auto* personalization = engine::CreateNode("Personalization")->AddComponent<Personalization>();
  personalization->flagAttachPoint = {home->flagAttachPoint};
  personalization->flagbaseAttachPoint = {home->flagBaseAttachPoint};
  for (Node* point : {home->castleAttachPoint, home->castleAttachPointSearch})
    if (Node* castle = point ? point->GetChild(0) : nullptr)
      personalization->castaleAttachPoint.push_back(castle->GetComponent<engine::Image>());
}

void PersistentServices() {
  if (!HoverTextSpawner::Instance()) {
    Node* hoverCanvas = ui::CreateCanvas("HoverTexts");
    hoverCanvas->SetActive(false);
    Node* spawn = ui::CreateRect(hoverCanvas, "SpawnPoint", {0, -200}, {10, 10});
    spawn->AddComponent<engine::CanvasGroup>();
    auto* spawner = hoverCanvas->AddComponent<HoverTextSpawner>();
    spawner->spawnPoint = spawn;
    hoverCanvas->SetActive(true);
  }
  // The menu's own notices join whatever the spawner already knows.
  if (HoverTextSpawner* spawner = HoverTextSpawner::Instance()) {
    bool known = false;
    for (const HoverItem& item : spawner->hoverItems) known = known || item.ID == "no_gold";
    if (!known)
      spawner->hoverItems.push_back(
          {"no_gold", build::FloatingText("برای بازی دست‌کم ۵۰ طلا لازم است")});
  }
  if (!SoundManager::Instance()) engine::CreateNode("SoundManager")->AddComponent<SoundManager>();
}

// The connection panel follows the socket: shown while it is down after having been up.
class ConnectionWatch : public engine::Component {
 protected:
  void Start() override {
    SocketConnection* socket = SocketConnection::Instance();
    if (!socket) return;
    lost = socket->OnSocketDisconnected.Connect([] {
      if (UiController* c = UiController::Instance()) c->OpenView<NoConnectionMenu>();
    });
    back = socket->OnSocketConnected.Connect([] {
      if (UiController* c = UiController::Instance()) c->CloseView<NoConnectionMenu>();
    });
  }

 private:
  engine::ScopedConnection lost, back;
};

void Build(engine::Scene&) {
  engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
  PersistentServices();
  // Made first so that it starts before the top bar asks it for effects; its list is filled below.
  auto* fx = engine::CreateNode("EffectSystem")->AddComponent<EffectSystem>();
  Node* canvas = ui::CreateCanvas("MenuCanvas");
  // Everything shakes together when a package bursts.
  Node* shakeRoot = ui::CreateStretched(canvas, "ShakeRoot");
  theme::MakeBackground(shakeRoot);
  MenuSlider* pager = build::Pager(shakeRoot);
  Menu_HomePanel* home = nullptr;
  View_Main* main = build::TopBarAndHome(shakeRoot, pager, home);
  build::PopUps(shakeRoot, home, main);
  Personalize(home);
  build::Packages(shakeRoot);
  shakeRoot->AddComponent<CameraShake>();
  Effects(fx, shakeRoot, main);

  Node* maker = engine::CreateNode("MatchMaker");
  maker->AddComponent<MatchMaker>()->gameScene = flow::kGameScene;
  maker->AddComponent<ConnectionWatch>();

  // The view stack comes last: it finds the views built above when it is created.
  auto* controller = engine::CreateNode("UiController")->AddComponent<UiController>();
  controller->UiCanvas = canvas;
}

}  // namespace

void RegisterMenuScene(engine::Engine& engine) {
  engine.RegisterScene(flow::kMenuScene, Build);
  // The largest pictures of the menu, so even its first build finds them made.
  flow::SetArtAhead(flow::kMenuScene, [] {
    for (const char* rarity : {"none", "base", "good", "rare", "epic"}) menu_art::PackageStages(rarity);
    for (auto medal : {theme::art::Medal::Gold, theme::art::Medal::Silver, theme::art::Medal::Bronze})
      theme::art::RankBadge(medal);
    for (const char* tier : {"gold", "selver", "bronze"}) theme::art::LeagueTier(tier);
    art::GoldCoin();
    art::Turquoise();
  });
}

namespace build {

engine::NodeTemplate FloatingText(const std::string& text) {
  return engine::NodeTemplate([text](Node* parent) {
    engine::Image* pill = ui::CreateImage(parent, "FloatingText", {1, 1, 1, 1}, {0, 0}, {860, 120});
    pill->sprite = art::RoundedRect(120, 120, 58, {0.1f, 0.12f, 0.14f, 0.9f});
    pill->type = engine::Image::Type::Sliced;
    pill->raycastTarget = false;
    Caption(pill->GetNode(), "Text", text, theme::BodySize, {0, 2}, {820, 110}, theme::OnDark);
    return pill->GetNode();
  });
}

engine::NodeTemplate FlyingIcon(engine::SpritePtr sprite, float size) {
  return engine::NodeTemplate([sprite, size](Node* parent) {
    engine::Image* image = ui::CreateImage(parent, "Icon", {1, 1, 1, 1}, {0, 0}, {size, size});
    image->sprite = sprite;
    image->raycastTarget = false;
    return image->GetNode();
  });
}

// A frame whose first child is the picture: the effect system fills the child with the product on show.
engine::NodeTemplate ProductIcon(float size) {
  return engine::NodeTemplate([size](Node* parent) {
    Node* frame = ui::CreateRect(parent, "ProductIcon", {0, 0}, {size, size});
    engine::Image* image = ui::CreateImage(frame, "Picture", {1, 1, 1, 1}, {0, 0}, {size, size});
    image->raycastTarget = false;
    return frame;
  });
}

}  // namespace build

}  // namespace Tarkamon::menu
