/*
 * Builds the start-up screen from code and wires its widgets to the two components that drive
 * them. Build creates the background, picture and title first, then a LoadingUI on the canvas that
 * holds the status, progress and notice widgets. Last comes a LoadingManager on a node of its own,
 * which receives that LoadingUI, the device label and the names of the scenes it can open next.
 * RegisterLoadingScene hands Build to the engine under flow::kLoadingScene.
 */
#include "screens/loading/loading_scene.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/loading/loading_manager.hpp"
#include "screens/loading/loading_ui.hpp"
#include "services/flow/scene_flow.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::startup {
namespace {

using engine::Node;
using engine::TextAnchor;
using engine::Vec2;

// "تارکامون"
constexpr const char* kGameName = "\u062A\u0627\u0631\u06A9\u0627\u0645\u0648\u0646";

// Three pointy-top tiles in the game's colours: the player's, a free one and the opponent's.
engine::SpritePtr TileRow() {
  // r is the distance from a hexagon's centre to a corner, so a pointy-top tile is r × √3 wide,
  // about 155.9 for 90.
  const float r = 90, w = r * std::sqrt(3.f);
  const engine::Color fills[] = {theme::OpponentSide, theme::NeutralTile, theme::PlayerSide};
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='480' height='200' viewBox='0 0 480 200'>";
  for (int i = 0; i < 3; ++i) {
    // Centres stand w + 8 apart around the middle of the 480-wide view box, at x of about 76, 240
    // and 404, so the first colour lands on the left.
    const float cx = 240 + static_cast<float>(i - 1) * (w + 8), cy = 100;
    svg += "<polygon fill='" + art::Hex(fills[i]) + "' stroke='" + art::Hex(theme::OnDark) +
           "' stroke-width='8' stroke-linejoin='round' points='";
    for (int k = 0; k < 6; ++k) {
      // Corners are 60° apart, starting at -90°. SVG's y axis points down, so corner 0 is the top
      // one, at y = 100 - 81 = 19. The factor 0.9 leaves room between neighbours for the outline.
      const float a = 3.14159265f / 180.f * (60.f * static_cast<float>(k) - 90.f);
      svg += std::to_string(cx + r * 0.9f * std::cos(a)) + "," + std::to_string(cy + r * 0.9f * std::sin(a)) + " ";
    }
    svg += "'/>";
  }
  svg += "</svg>";
  return art::FromSvg(svg, "loading-tile-row", 2);
}

void Build(engine::Scene&) {
  // An event system that already exists is kept, so this scene does not add a second one.
  if (!engine::EventSystem::Current()) engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
  Node* canvas = engine::ui::CreateCanvas("Canvas");
  theme::MakeBackground(canvas);

  engine::Image* tiles = engine::ui::CreateImage(canvas, "Tiles", {1, 1, 1, 1}, {0, 260}, {720, 300});
  tiles->sprite = TileRow();
  tiles->preserveAspect = true;
  tiles->raycastTarget = false;
  theme::MakeFittedLabel(canvas, "Title", kGameName, theme::TitleSize + 32, {0, 520}, {900, 160}, theme::OnDark,
                         TextAnchor::MiddleCenter);

  auto* ui = canvas->AddComponent<LoadingUI>();
  ui->statusText = theme::MakeFittedLabel(canvas, "statusText", "", theme::BodySize, {0, -360}, {960, 110},
                                          theme::OnDark, TextAnchor::MiddleCenter);
  ui->progressBar = theme::MakeProgressBar(canvas, "progressBar", {0, -480}, {880, 72}, theme::Gold, true);
  ui->statusPer = theme::MakeLabel(canvas, "statusPer", "", theme::BodySize, {0, -580}, {400, 80}, theme::Gold,
                                   TextAnchor::MiddleCenter);
  ui->noticeText = theme::MakeFittedLabel(canvas, "noticeText", "", theme::MinimumTextSize, {0, -700}, {960, 90},
                                          theme::OnDark, TextAnchor::MiddleCenter);
  engine::Text* device = theme::MakeFittedLabel(
      canvas, "deviceID", "", theme::MinimumTextSize, {0, -960 + theme::SafeMargin + 40}, {960, 60},
      {theme::OnDark.r, theme::OnDark.g, theme::OnDark.b, 0.45f}, TextAnchor::MiddleCenter);
  // The manager still writes the device id into it, but a raw identifier means nothing to a player: not shown.
  device->GetNode()->SetActive(false);

  Node* managerNode = engine::CreateNode("LoadingManager");
  // The names and pointers below are set after AddComponent returns; code the manager ran while
  // being added would still see empty names and null pointers.
  auto* manager = managerNode->AddComponent<LoadingManager>();
  const flow::StartupTargets targets = flow::DefaultStartupTargets();
  manager->mainMenu = targets.mainMenu;
  manager->authScene = targets.authScene;
  manager->gameScene = targets.gameScene;
  manager->_loadingUI = ui;
  manager->deviceID = device;
}

}  // namespace

void RegisterLoadingScene(engine::Engine& engine) { engine.RegisterScene(flow::kLoadingScene, Build); }

}  // namespace Tarkamon::startup
