#include "screens/match/panels/match_panels.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/match/bot.hpp"
#include "screens/match/camera/camera_shake.hpp"
#include "screens/match/match_keys.hpp"
#include "screens/match/panels/game_emoji_panel.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_hint_panel.hpp"
#include "screens/match/panels/game_intro_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "screens/match/panels/game_result_panels.hpp"
#include "screens/match/panels/match_art.hpp"
#include "screens/match/panels/panel_builders.hpp"
#include "screens/match/panels/sticker_spawner.hpp"
#include "services/media/game_clips.hpp"
#include "services/media/sound_manager.hpp"
#include "ui/effects/effect_system.hpp"

namespace Tarkamon::scene {
namespace {

namespace ui = engine::ui;
using engine::Node;

engine::NodeTemplate IconTemplate(engine::SpritePtr sprite, float size) {
  return engine::NodeTemplate([sprite, size](Node* parent) {
    engine::Image* image = ui::CreateImage(parent, "EffectIcon", {1, 1, 1, 1}, {0, 0}, {size, size});
    image->sprite = sprite;
    image->raycastTarget = false;
    return image->GetNode();
  });
}

// Wires what needs every manager of the scene awake: the question panel's subscriptions (the dispatcher may be
// created after the panels) and the match music.
class MatchPanelsStart : public engine::Component {
 public:
  Game_QuestionPanel* question = nullptr;

 protected:
  void Start() override {
    if (question) question->EnsureSubscribed();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(std::string(GameClips::MatchMusic));
  }
};

void BuildEffects(Node* hud, Game_ProfilesPanel* bar) {
  if (EffectSystem::Instance()) return;
  Node* node = engine::CreateNode("MatchEffects");
  node->SetActive(false);
  auto* effects = node->AddComponent<EffectSystem>();
  // Coins and stars burst just under the local side of the bar and hop into its counters, clear of the map.
  Node* origin = ui::CreateRect(hud, "EffectOrigin", {200, 560}, {10, 10});
  EffectData coin;
  coin.id = "coin";
  coin.amount = 6;
  coin.itemPrefab = IconTemplate(match_art::Coin(), 64);
  coin.spawnPoint = origin;
  coin.point = bar->playerGoldText ? bar->playerGoldText->GetNode() : nullptr;
  EffectData star;
  star.id = "star";
  star.amount = 5;
  star.itemPrefab = IconTemplate(match_art::Star(), 64);
  star.spawnPoint = origin;
  star.point = bar->playerScoreText ? bar->playerScoreText->GetNode() : nullptr;
  effects->effectsList = {coin, star};
  node->SetActive(true);
}

}  // namespace

void BuildMatchPanels(Node* canvas) {
  if (!canvas) return;
  // Everything shakes together with the interface shake of a wrong answer.
  Node* layer = ui::CreateStretched(canvas, "MatchInterface");
  if (!CameraShake::Instance()) layer->AddComponent<CameraShake>();
  Node* hud = ui::CreateStretched(layer, "MatchHud");

  auto* spawner = engine::CreateNode("StickerSpawner")->AddComponent<StickerSpawner>();
  Game_ProfilesPanel* bar = builders::BuildProfilesPanel(layer);
  // The HUD (sticker button, floating stickers) sits above the bar and below the pop-ups.
  hud->SetAsLastSibling();
  builders::BuildIntroPanel(layer);
  Game_QuestionPanel* question = builders::BuildQuestionPanel(layer);
  builders::BuildHintPanel(layer);
  builders::BuildEmojiPanel(layer, hud, spawner);
  builders::BuildEndPanel(layer);
  builders::BuildDrawPanel(layer);
  builders::BuildLosePanel(layer);
  BuildEffects(hud, bar);

  engine::CreateNode("Bot")->AddComponent<Bot>();
  engine::CreateNode("MatchKeys")->AddComponent<MatchKeys>();
  engine::CreateNode("MatchPanelsStart")->AddComponent<MatchPanelsStart>()->question = question;
}

}  // namespace Tarkamon::scene
