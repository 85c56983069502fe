#include "ui/effects/effect_system.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/async/routine.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "services/feedback/feedback.hpp"

namespace Tarkamon {

void EffectSystem::Start() {
  engine::tween::SetCapacity(1250, 250);
  effectDatabase.clear();
  for (const EffectData& e : effectsList) effectDatabase.try_emplace(e.id, e);
}

const EffectData* EffectSystem::Find(const std::string& id) const {
  auto it = effectDatabase.find(id);
  return it == effectDatabase.end() ? nullptr : &it->second;
}

int EffectSystem::IconCount(int amount) const { return std::clamp(amount, minItemsToSpawn, maxItemsToSpawn); }

float EffectSystem::Uniform(float lo, float hi) {
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(random);
}

void EffectSystem::AddEffect(const std::string& id, int amount) {
  const EffectData* effect = Find(id);
  if (!effect) {
    engine::log::Info("Effect ID '{}' not found!", id);
    return;
  }
  if (amount == 0) amount = effect->amount;
  if (effect->useQueue) {
    effectQueue.push_back({id, amount, true});
    if (!isProcessingQueue) engine::StartRoutine(this, ProcessQueue());
  } else {
    engine::StartRoutine(this, Collect(*effect, amount));
  }
}

void EffectSystem::RemoveEffect(const std::string& id) {
  const EffectData* effect = Find(id);
  if (!effect) {
    engine::log::Info("Effect ID '{}' not found!", id);
    return;
  }
  if (effect->useQueue) {
    effectQueue.push_back({id, effect->amount, false});
    if (!isProcessingQueue) engine::StartRoutine(this, ProcessQueue());
  } else {
    feedback::PlaySound(effect->soundName);
    engine::StartRoutine(this, Spend(*effect, effect->amount));
  }
}

engine::Task<void> EffectSystem::ProcessQueue() {
  isProcessingQueue = true;
  while (!effectQueue.empty()) {
    const Request request = effectQueue.front();
    effectQueue.pop_front();
    const EffectData* effect = Find(request.id);
    if (!effect) continue;
    if (request.collect) {
      co_await Collect(*effect, request.amount);
    } else {
      feedback::PlaySound(effect->soundName);
      co_await Spend(*effect, request.amount);
    }
  }
  isProcessingQueue = false;
}

engine::Task<void> EffectSystem::Collect(EffectData effect, int amount) {
  feedback::PlaySound(effect.soundName);
  const int count = IconCount(amount);
  for (int i = 0; i < count; ++i) {
    engine::Node* spawn = effect.spawnPoint.Get();
    if (!spawn || !effect.itemPrefab) break;
    engine::Node* icon = effect.itemPrefab.Instantiate(spawn->Parent());
    if (!icon) break;
    ++iconsSpawned;
    const engine::Vec3 at = spawn->WorldPosition();
    icon->SetWorldPosition(at);
    icon->transform.localRotationZ = 0;
    if (effect.id == "product" && productPicture && icon->ChildCount() > 0)
      if (auto* image = icon->GetChild(0)->GetComponent<engine::Image>()) image->sprite = productPicture();
    icon->transform.localScale = {0, 0, 0};
    engine::tween::Scale(icon, itemScale, 0.2f);
    Fly(icon, at, effect.point);
    co_await engine::WaitSeconds(Uniform(minSpawnDelay, maxSpawnDelay));
  }
  co_await engine::WaitSeconds(animationDuration);
}

void EffectSystem::Fly(engine::Node* icon, engine::Vec3 spawn, engine::Weak<engine::Node> target) {
  // A point drawn evenly inside the burst circle.
  const float angle = Uniform(0, 2 * std::numbers::pi_v<float>);
  const float radius = randomOffsetRange * std::sqrt(Uniform(0, 1));
  const engine::Vec3 burst{spawn.x + radius * std::cos(angle), spawn.y + radius * std::sin(angle), spawn.z};
  engine::Node* t = target.Get();
  const engine::Vec3 end = t ? t->WorldPosition() : burst;
  auto seq = engine::tween::NewSequence();
  seq.Append(engine::tween::Jump(icon, burst, Uniform(burstJumpMin, burstJumpMax), 1, 0.35f * animationDuration));
  seq.Append(engine::tween::Jump(icon, end, Uniform(collectJumpMin, collectJumpMax), 1, 0.65f * animationDuration));
  seq.SetTarget(icon);
  const float punch = targetPunchScale, punchTime = targetPunchDuration;
  engine::Weak<engine::Node> iconRef(icon);
  seq.OnComplete([target, iconRef, punch, punchTime] {
    if (engine::Node* arrived = target.Get()) {
      engine::tween::KillTweensOn(arrived, true);
      engine::tween::PunchScale(arrived, {punch, punch, punch}, punchTime, 5, 1);
    }
    if (engine::Node* i = iconRef.Get()) engine::Destroy(i);
  });
}

engine::Task<void> EffectSystem::Spend(EffectData effect, int amount) {
  const int count = IconCount(amount);
  for (int i = 0; i < count; ++i) {
    engine::Node* point = effect.point.Get();
    if (!point || !effect.itemPrefab) break;
    engine::Node* icon = effect.itemPrefab.Instantiate(point->Parent());
    if (!icon) break;
    ++iconsSpawned;
    icon->SetWorldPosition(point->WorldPosition());
    icon->transform.localRotationZ = 0;
    icon->transform.localScale = {itemScale, itemScale, itemScale};
    Fall(icon);
    co_await engine::WaitSeconds(Uniform(minSpawnDelay, maxSpawnDelay));
  }
  co_await engine::WaitSeconds(spendDuration);
}

void EffectSystem::Fall(engine::Node* icon) {
  const engine::Vec3 p = icon->WorldPosition();
  const float side = Uniform(-spendSideForce, spendSideForce);
  const float rise = Uniform(0.7f, 1.3f) * spendUpDistance;
  const float fall = Uniform(0.8f, 1.4f) * spendDownDistance;
  const float spin = Uniform(-220, 220);
  const engine::Vec3 peak{p.x + side, p.y + rise, p.z};
  const engine::Vec3 end{peak.x + side / 2, peak.y - fall, p.z};
  auto* group = icon->GetComponent<engine::CanvasGroup>();
  if (!group) group = icon->AddComponent<engine::CanvasGroup>();
  auto seq = engine::tween::NewSequence();
  seq.Append(engine::tween::Move(icon, peak, 0.35f * spendDuration).SetEase(engine::tween::Ease::OutQuad));
  seq.Append(engine::tween::Move(icon, end, 0.65f * spendDuration).SetEase(engine::tween::Ease::InQuad));
  seq.Insert(0, engine::tween::LocalRotate(icon, spin, spendDuration));
  seq.Insert(0.65f * spendDuration, engine::tween::Fade(group, 0.f, spendFadeDuration));
  seq.SetTarget(icon);
  engine::Weak<engine::Node> iconRef(icon);
  seq.OnComplete([iconRef] {
    if (engine::Node* i = iconRef.Get()) engine::Destroy(i);
  });
}

}  // namespace Tarkamon
