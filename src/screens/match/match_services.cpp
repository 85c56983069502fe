/*
 * Creates the managers a match relies on, the cloud cover over the map and the background fill of
 * the tile icons. Every manager has its own Instance check, so one the game already has stays as
 * it is and only the missing ones are made. The icon list loads asynchronously while the match
 * goes on, so the loading task holds its manager weakly and looks again whether it still exists
 * before writing to it.
 */
#include "screens/match/match_services.hpp"

#include <string>
#include <vector>

#include "content/catalogue/icon_manager.hpp"
#include "engine/async/task.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_factory.hpp"
#include "game/session/game_session.hpp"
#include "screens/match/map/map_builder.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "services/media/sound_manager.hpp"
#include "ui/art/art.hpp"
#include "ui/effects/number_counter.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::scene {
namespace {

// The template captures its own copy of the text, so it can run long after the argument is gone,
// and each run builds a new pill under the parent it is given.
engine::NodeTemplate FloatingText(const std::string& text) {
  return engine::NodeTemplate([text](engine::Node* parent) {
    engine::Node* pill = engine::ui::CreateRect(parent, "FloatingText", {0, 0}, {620, 120});
    auto* image = pill->AddComponent<engine::Image>();
    // The corners take 2 × 56 of the sprite's 120, which leaves a middle of 8 to stretch; slicing
    // widens only that, so the ends stay round at a width of 620.
    image->sprite = art::RoundedRect(120, 120, 56, {0.06f, 0.10f, 0.13f, 0.88f});
    image->type = engine::Image::Type::Sliced;
    // A floating text must not catch taps meant for what lies under it.
    image->raycastTarget = false;
    theme::MakeFittedLabel(pill, "Text", text, theme::HeadingSize, {0, 4}, {580, 100}, theme::OnDark,
                           engine::TextAnchor::MiddleCenter);
    return pill;
  });
}

// The canvas is inactive while it is put together and is switched on last, so the spawner does not
// go live before it has its spawn point and items.
void BuildHoverTexts() {
  engine::Node* canvas = engine::ui::CreateCanvas("HoverTexts");
  canvas->SetActive(false);
  engine::Node* spawn = engine::ui::CreateRect(canvas, "SpawnPoint", {0, 260}, {10, 10});
  spawn->AddComponent<engine::CanvasGroup>();
  auto* spawner = canvas->AddComponent<HoverTextSpawner>();
  spawner->spawnPoint = spawn;
  // The keys are the names a text is asked for by, so they must match the callers' spelling.
  // "not_enough_gold" and "no_gold" show the same words.
  spawner->hoverItems = {
      {"player_turn", FloatingText("نوبت شماست!")},      {"enemy_turn", FloatingText("نوبت حریف")},
      {"gold_earned", FloatingText("طلا گرفتید!")},      {"not_enough_gold", FloatingText("طلای کافی ندارید")},
      {"report_sent", FloatingText("گزارش فرستاده شد")}, {"no_gold", FloatingText("طلای کافی ندارید")},
      {"no_ruby", FloatingText("فیروزهٔ کافی ندارید")},   {"ok_buy", FloatingText("خرید انجام شد")}};
  canvas->SetActive(true);
}

// The weak reference is taken by value, so it lives in the coroutine for as long as the load is
// pending.
engine::Task<void> FillIcons(engine::Weak<IconManager> icons) {
  std::vector<IconItem> items = co_await IconManager::LoadDefaultIconList();
  // The manager may have been destroyed during the wait; the loaded list is then simply dropped.
  if (IconManager* manager = icons.Get()) {
    manager->iconList = std::move(items);
    // Must follow the assignment above, so that it works from the new list.
    manager->BuildDictionary();
    // A state that came first was drawn without its icons: draw it again with them.
    if (auto* tiles = manager->GetComponent<TileManager>(); tiles && !tiles->tiles.empty()) tiles->SetTileData();
  }
}

}  // namespace

void EnsureMatchServices() {
  if (!GameSession::Instance()) engine::CreateNode("GameSession")->AddComponent<GameSession>();
  if (!SoundManager::Instance()) engine::CreateNode("SoundManager")->AddComponent<SoundManager>();
  // This one has a builder of its own because it needs a canvas, a spawn point and its templates;
  // the others are a lone component on a node.
  if (!HoverTextSpawner::Instance()) BuildHoverTexts();
  if (!NumberCounter::Instance()) engine::CreateNode("NumberCounter")->AddComponent<NumberCounter>();
  if (!ErrorPanel::Instance()) engine::CreateNode("ErrorPanel")->AddComponent<ErrorPanel>();
}

engine::Node* BuildCloudLayer(engine::Node* mapLayer) {
  engine::Node* layer = mapLayer->AddChild("Clouds");
  auto* anim = layer->AddComponent<CloudAnim>();
  engine::SpritePtr sprite =
      engine::TextureCache::Shared().LoadSprite("Assets/Art/Map/cloud.svg", {}, {0.5f, 0.5f}, 60);
  // Puffs over the map, each leaving towards the nearest edge.
  struct Puff {
    float x, y, tx, ty, delay;
  };
  // Start x and y, target x and y, then the delay. The third puff goes from (2.5, 2.5) to (2.5,
  // -7), so it moves along y only and, at 0.15, has the longest delay.
  const Puff puffs[] = {{0.5f, 0.5f, -6, -3, 0.1f}, {4.5f, 0.8f, 11, -3, 0.1f}, {2.5f, 2.5f, 2.5f, -7, 0.15f},
                        {0.2f, 3.8f, -7, 4, 0.1f},  {5.0f, 4.2f, 12, 5, 0.1f},  {2.4f, 5.2f, 2.4f, 12, 0.1f},
                        {1.2f, 1.8f, -6, 1, 0.05f}, {3.8f, 3.2f, 11, 2, 0.05f}};
  int index = 0;
  for (const Puff& p : puffs) {
    engine::Node* cloudNode = layer->AddChild("Cloud " + std::to_string(index));
    cloudNode->transform.localPosition = {p.x, p.y, 0};
    cloudNode->transform.localScale = {2.2f, 2.2f, 1};
    auto* renderer = cloudNode->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = sprite;
    // The eight puffs take kFightOrder + 10 to + 17: above the fight order, and with a fixed order
    // where they overlap.
    renderer->sortingOrder = kFightOrder + 10 + index;
    // The target hangs from the layer and not from its cloud, or it would move along with the
    // cloud and never be reached.
    engine::Node* target = layer->AddChild("Target " + std::to_string(index));
    target->transform.localPosition = {p.tx, p.ty, 0};
    auto* cloud = cloudNode->AddComponent<Cloud>();
    cloud->cloudOBJ = cloudNode;
    cloud->target = target;
    cloud->delayTime = p.delay;
    anim->clouds.push_back(cloud);
    ++index;
  }
  return layer;
}

// A null manager starts nothing. The task is detached, so the caller returns at once and the icons
// arrive later.
void LoadIconsInto(IconManager* icons) {
  if (icons) FillIcons(engine::Weak<IconManager>(icons)).Detach();
}

}  // namespace Tarkamon::scene
