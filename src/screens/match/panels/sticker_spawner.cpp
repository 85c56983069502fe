/*
 * Floats stickers over the two sides of the match: each fades in while it drifts, then fades out
 * and is destroyed. Received stickers come from the dispatcher as an id and load their asset
 * first; sent ones come through SpawnSent, which remembers the instance so a refusal can take it
 * back. Both end in SpawnSticker, where the cooldown applies to the local side alone.
 */
#include "screens/match/panels/sticker_spawner.hpp"

#include "content/catalogue/game_data.hpp"
#include "engine/async/task.hpp"
#include "engine/content/template.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/dispatch/game.hpp"
#include "services/feedback/feedback.hpp"

namespace Tarkamon::scene {

void StickerSpawner::Start() {
  if (Game* game = Game::Instance()) {
    stickerReceived = game->OnStickerReceived.Connect(this, &StickerSpawner::OnStickerReceived);
    stickerRefused = game->OnStickerRefused.Connect(this, &StickerSpawner::OnStickerRefused);
  }
}

bool StickerSpawner::CanSpawn() const { return engine::Time::TimeSeconds() >= nextAllowedSpawnTime; }

engine::Node* StickerSpawner::SpawnSticker(const TemplatePtr& sticker, bool enemy) {
  if (!enemy) {
    if (!CanSpawn()) return nullptr;
    // With a cooldown of 2, say, a sticker at second 10 blocks the next until second 12, when it
    // is allowed again.
    nextAllowedSpawnTime = engine::Time::TimeSeconds() + spawnCooldown;
  }
  engine::Node* parent = enemy ? enemyParent : playerParent;
  if (!sticker || !parent) return nullptr;
  engine::Node* instance = sticker->Instantiate(parent);
  if (!instance) return nullptr;
  instance->transform.localPosition = {0, 0, 0};
  auto* group = instance->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  // Keeps a floating sticker from catching taps meant for the controls under it.
  group->blocksRaycasts = false;
  engine::tween::Fade(group, 1.f, fadeInDuration).SetEase(fadeInEase);
  // Copied because the fade-out starts only after the drift, and its callbacks do not capture the
  // spawner.
  const float outDuration = fadeOutDuration;
  const engine::tween::Ease outEase = fadeOutEase;
  engine::tween::LocalMoveY(instance, enemy ? -distance : distance, distanceDuration)
      .SetEase(distanceEase)
      .OnComplete([group, instance, outDuration, outEase] {
        engine::tween::Fade(group, 0.f, outDuration).SetEase(outEase).OnComplete([instance] {
          engine::Destroy(instance);
        });
      });
  feedback::PlaySound("SFX_Button");
  return instance;
}

engine::Node* StickerSpawner::SpawnSent(const std::string& id, const TemplatePtr& sticker) {
  engine::Node* instance = SpawnSticker(sticker, false);
  // Held weakly because the fade-out destroys the sticker by itself; a refusal after that finds
  // nothing and is ignored.
  lastSent = engine::Weak<engine::Node>(instance);
  lastSentId = id;
  return instance;
}

void StickerSpawner::OnStickerRefused(const std::string& id) {
  engine::Node* shown = lastSent.Get();
  if (id != lastSentId || !shown) return;
  engine::log::Info("[StickerSpawner] Sticker '{}' refused by the server; taken back", id);
  lastSent.Reset();
  engine::Destroy(shown);
}

void StickerSpawner::OnStickerReceived(const std::string& id, bool enemy) {
  // The load suspends the task, so the spawner is looked up again afterwards and the task ends if
  // it has gone.
  engine::Weak<StickerSpawner> self(this);
  engine::Spawn(
      [self, id, enemy]() -> engine::Task<void> {
        std::shared_ptr<StickerSO> sticker = co_await GameData::Get<StickerSO>(id);
        StickerSpawner* spawner = self.Get();
        if (!spawner) co_return;
        if (!sticker) {
          engine::log::Warning("[StickerSpawner] Sticker '{}' has no asset; nothing shown", id);
          co_return;
        }
        spawner->SpawnSticker(sticker->StickerTemplate, enemy);
      },
      "received sticker");
}

}  // namespace Tarkamon::scene
