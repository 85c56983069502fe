#include "app/services/persistent_services.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/services/manager_feedback.hpp"
#include "content/catalogue/rarity_manager.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/node_template.hpp"
#include "engine/ui/ui_factory.hpp"
#include "game/session/game_session.hpp"
#include "game/session/match_maker.hpp"
#include "net/socket/network_monitor.hpp"
#include "net/socket/socket_connection.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "services/flow/scene_names.hpp"
#include "services/media/sound_manager.hpp"
#include "ui/art/art.hpp"
#include "ui/effects/number_counter.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::app {
namespace {

using engine::Node;

// The floating texts the game asks for, by id.
const std::vector<std::pair<const char*, const char*>>& FloatingTexts() {
  static const std::vector<std::pair<const char*, const char*>> texts = {
      {"player_turn", "نوبت شماست!"},          {"enemy_turn", "نوبت حریف"},
      {"gold_earned", "طلا گرفتید!"},          {"not_enough_gold", "طلای کافی ندارید"},
      {"report_sent", "گزارش شما فرستاده شد"}, {"no_gold", "طلای کافی ندارید"},
      {"no_ruby", "فیروزهٔ کافی ندارید"},       {"ok_buy", "خرید انجام شد"},
  };
  return texts;
}

engine::NodeTemplate FloatingText(std::string text) {
  return engine::NodeTemplate([text = std::move(text)](Node* parent) {
    Node* pill = engine::ui::CreateRect(parent, "FloatingText", {0, 0}, {640, 120});
    auto* image = pill->AddComponent<engine::Image>();
    image->sprite = art::RoundedRect(120, 120, 58, {0.06f, 0.09f, 0.11f, 0.88f});
    image->type = engine::Image::Type::Sliced;
    image->raycastTarget = false;
    theme::MakeFittedLabel(pill, "Text", text, theme::HeadingSize, {0, 4}, {600, 108}, theme::OnDark,
                           engine::TextAnchor::MiddleCenter);
    return pill;
  });
}

void CreateHoverTexts() {
  // A canvas of its own, moved to the persistent scene by the spawner.
  Node* root = engine::ui::CreateCanvas("HoverTexts");
  root->SetActive(false);  // the spawner starts once its spawn point is set
  Node* spawn = engine::ui::CreateRect(root, "SpawnPoint", {0, 120}, {10, 10});
  spawn->AddComponent<engine::CanvasGroup>();
  auto* spawner = root->AddComponent<HoverTextSpawner>();
  spawner->spawnPoint = spawn;
  for (const auto& [id, text] : FloatingTexts()) spawner->hoverItems.push_back({id, FloatingText(text)});
  root->SetActive(true);
}

// The menu's matchmaking listener, unless the menu's own builder made one.
void AddMatchMakerTo(engine::Scene& scene) {
  if (scene.Name() != flow::kMenuScene) return;
  for (MatchMaker* existing : engine::Engine::Current().FindObjectsOfType<MatchMaker>(true))
    if (existing->GetNode()->GetScene() == &scene) return;
  auto* maker = scene.CreateRoot("MatchMaker")->AddComponent<MatchMaker>();
  maker->gameScene = flow::kGameScene;
}

}  // namespace

void CreatePersistentServices(engine::Engine& engine, bool network) {
  engine::Scene& persistent = engine.PersistentScene();
  persistent.CreateRoot("ErrorPanel")->AddComponent<ErrorPanel>();
  if (network) persistent.CreateRoot("SocketConnection")->AddComponent<SocketConnection>();
  persistent.CreateRoot("GameSession")->AddComponent<GameSession>();
  if (network) persistent.CreateRoot("NetworkMonitor")->AddComponent<NetworkMonitor>();
  persistent.CreateRoot("SoundManager")->AddComponent<SoundManager>();
  persistent.CreateRoot("NumberCounter")->AddComponent<NumberCounter>();
  persistent.CreateRoot("RarityManager")->AddComponent<RarityManager>()->LoadDefaultFrames();
  CreateHoverTexts();
  static ManagerFeedback managers;  // stateless: each request finds its manager anew
  feedback::Install(&managers);
  engine.OnSceneLoaded.Add([](engine::Scene& scene) { AddMatchMakerTo(scene); });
}

}  // namespace Tarkamon::app
