// The players' in-match stickers (a scene-scoped single instance): a sticker floats up on the local player's side
// or down on the opponent's, fading in, travelling `distance` and fading out. The local player may show one only
// every spawnCooldown seconds of game time; the opponent's stickers (from the dispatcher's OnStickerReceived) are
// never held back. A received id without a sticker asset shows nothing. A local sticker that went to the server
// (SpawnSent) is taken back at once when the server refuses it (its gold, the action rate): the player sees only
// what the server took.
#pragma once

#include <memory>
#include <string>

#include "content/catalogue/item_assets.hpp"
#include "engine/core/event.hpp"
#include "engine/core/node.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/tween/ease.hpp"

namespace Tarkamon::scene {

class StickerSpawner : public engine::Singleton<StickerSpawner> {
 public:
  engine::Node* playerParent = nullptr;
  engine::Node* enemyParent = nullptr;
  float spawnCooldown = 2;
  float fadeInDuration = 0.12f;
  engine::tween::Ease fadeInEase = engine::tween::Ease::InQuad;
  float fadeOutDuration = 0.15f;
  engine::tween::Ease fadeOutEase = engine::tween::Ease::OutQuad;
  float distance = 50;
  float distanceDuration = 2.5f;
  engine::tween::Ease distanceEase = engine::tween::Ease::OutCirc;
  double nextAllowedSpawnTime = 0;

  bool CanSpawn() const;
  // The new sticker's root, or nullptr when nothing was shown (a local sticker within the cooldown, no template).
  engine::Node* SpawnSticker(const TemplatePtr& sticker, bool enemy);
  // The local player's sticker `id`, just sent: shown as SpawnSticker(sticker, false) shows it, and remembered
  // until the server's refusal of that id (if one comes) takes it back.
  engine::Node* SpawnSent(const std::string& id, const TemplatePtr& sticker);
  void OnStickerReceived(const std::string& id, bool enemy);
  void OnStickerRefused(const std::string& id);
  float GetCooldownDuration() const { return spawnCooldown; }

 protected:
  void Start() override;

 private:
  engine::ScopedConnection stickerReceived;
  engine::ScopedConnection stickerRefused;
  engine::Weak<engine::Node> lastSent;
  std::string lastSentId;
};

}  // namespace Tarkamon::scene
