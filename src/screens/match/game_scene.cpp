#include "screens/match/game_scene.hpp"

#include <algorithm>

#include "content/catalogue/icon_manager.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/event_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_factory.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "screens/match/camera/camera_controller.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/map/map_builder.hpp"
#include "screens/match/map/map_framing.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/match_services.hpp"
#include "screens/match/panels/match_art.hpp"
#include "screens/match/panels/match_panels.hpp"
#include "services/floating_text/floating_text_place.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/motion/blocking_ui.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

engine::SpritePtr RewardPicture(const char* rarity) {
  return engine::TextureCache::Shared().LoadSprite(std::string("Assets/Art/Rewards/") + rarity + ".svg");
}

// The group that tells the player to wait for the opponent: faded in by the intro's end, out at the start.
engine::CanvasGroup* BuildWaitOverlay(engine::Node* canvas) {
  engine::Node* root = engine::ui::CreateRect(canvas, "waitOtherPlayer", {0, -560}, {760, 150});
  auto* group = root->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  theme::MakeCard(root, "Card", {0, 0}, {760, 150});
  theme::MakeFittedLabel(root, "Text", "منتظر حریف…", theme::HeadingSize, {0, 0}, {680, 110}, theme::Ink,
                         engine::TextAnchor::MiddleCenter);
  return group;
}

// Presses and the wheel over any panel are the panel's, never the map's: every panel root blocks the camera.
void MarkPanelsBlocking(engine::Node* canvas) {
  for (const auto& child : canvas->Children()) {
    if (child->Name() == "MatchInterface") {
      for (const auto& panel : child->Children())
        if (!panel->GetComponent<BlockingUI>()) panel->AddComponent<BlockingUI>();
    } else if (!child->GetComponent<BlockingUI>()) {
      child->AddComponent<BlockingUI>();
    }
  }
}

// The map is framed between the players bar (with its turn bar and action pills) and the controls at the bottom,
// measured now, while every panel still stands at its resting size.
void FrameBetweenControls(MapFraming* framing, const engine::Node* canvas) {
  for (const char* path : {"MatchInterface/Game_ProfilesPanel/BarBack", "MatchInterface/Game_ProfilesPanel/TurnTrack",
                           "MatchInterface/Game_ProfilesPanel/turnActionsUI"})
    if (const engine::Node* node = canvas->Find(path))
      if (auto* rect = node->GetComponent<engine::RectTransform>())
        framing->freeTop = std::min(framing->freeTop, rect->WorldRect().yMin());
  if (const engine::Node* node = canvas->Find("MatchInterface/MatchHud/showStickerPanelButton"))
    if (auto* rect = node->GetComponent<engine::RectTransform>())
      framing->freeBottom = std::max(framing->freeBottom, rect->WorldRect().yMax());
}

}  // namespace

GameSceneParts BuildGameScene(engine::Scene&, const MatchPanelsExtension& extension) {
  GameSceneParts parts;
  EnsureMatchServices();

  if (!engine::Engine::Current().FindObjectOfType<engine::EventSystem>(true))
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();

  parts.game = engine::CreateNode("Game")->AddComponent<Game>();

  // The map layer: a backdrop, the map's parent and the fight marker, seen through the camera.
  parts.mapLayer = engine::CreateNode("MapLayer");
  engine::Node* mapParent = parts.mapLayer->AddChild("MapParent");
  BuildBackdrop(parts.mapLayer);
  engine::Node* fight = BuildFightEffect(parts.mapLayer);
  engine::Node* clouds = BuildCloudLayer(parts.mapLayer);

  engine::Node* cameraNode = engine::CreateNode("MainCamera");
  cameraNode->transform.localPosition = {2.5f, 2.5f, -10};
  parts.camera = cameraNode->AddComponent<engine::Camera>();
  parts.camera->orthographicSize = 6;
  parts.cameraController = cameraNode->AddComponent<CameraController>();
  // Off until the match controller hands the map to the player.
  parts.cameraController->SetEnabled(false);
  parts.framing = cameraNode->AddComponent<MapFraming>();

  // The interface layer.
  parts.canvas = engine::ui::CreateCanvas("MatchCanvas");
  BuildMatchPanels(parts.canvas);
  if (extension) extension(parts.canvas);
  engine::CanvasGroup* wait = BuildWaitOverlay(parts.canvas);
  MarkPanelsBlocking(parts.canvas);
  // Notices ("نوبت حریف") float in the strip under the question card, beside the sticker button: over nothing the
  // player reads, with or without a question open.
  engine::ui::CreateRect(parts.canvas, "FloatingTextPlace", {0, -880}, {10, 10})->AddComponent<FloatingTextPlace>();
  FrameBetweenControls(parts.framing, parts.canvas);

  engine::Node* managerNode = engine::CreateNode("GameManager");
  auto* icons = managerNode->AddComponent<IconManager>();
  parts.tileManager = managerNode->AddComponent<TileManager>();
  parts.tileManager->Maps = GameMapTemplates();
  parts.tileManager->mapParent = mapParent;
  parts.tileManager->fightEffect = fight;
  parts.tileManager->iconManager = icons;
  LoadIconsInto(icons);
  parts.framing->tileManager = parts.tileManager;
  parts.gameManager = managerNode->AddComponent<GameManager>();
  parts.gameManager->tileManager = parts.tileManager;
  parts.gameManager->waitOtherPlayer = wait;
  parts.gameManager->cloudParent = clouds->GetComponent<CloudAnim>();
  parts.gameManager->baseRewardSprite = RewardPicture("base");
  parts.gameManager->goodRewardSprite = RewardPicture("good");
  parts.gameManager->rareRewardSprite = RewardPicture("rare");

  // The view stack comes last: it finds the views the panels made.
  auto* controller = engine::CreateNode("UiController")->AddComponent<UiController>();
  controller->UiCanvas = parts.canvas;
  return parts;
}

void RegisterGameScene(engine::Engine& engine, MatchPanelsExtension extension) {
  engine.RegisterScene(flow::kGameScene,
                       [extension = std::move(extension)](engine::Scene& scene) { BuildGameScene(scene, extension); });
  // The largest pictures of a match, so even its first build finds them made.
  flow::SetArtAhead(flow::kGameScene, [] {
    RequestMapArtAhead();
    engine::TextureCache::Shared().LoadSprite("Assets/Art/Map/cloud.svg");
    for (const char* rarity : {"base", "good", "rare"}) RewardPicture(rarity);
    for (bool win : {true, false}) match_art::Rays(win);
    for (auto [win, draw] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
      match_art::Ribbon(win, draw);
      match_art::Pedestal(win, draw);
    }
  });
}

}  // namespace Tarkamon::scene
