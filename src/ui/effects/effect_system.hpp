// Flying-item effects for gains and costs (one per scene, a Singleton). A collect effect bursts 3…15 icons out of its
// spawn point, each jumping in an arc to the effect's point (a counter), which gets a little punch per arrival; a
// spend effect throws icons up from the point and lets them fall away, spinning and fading. Effects are looked up by
// id in effectsList (built into a table at Start; on duplicate ids the first wins); queued effects play one after
// another, the others at once. An unknown id logs "Effect ID '<id>' not found!" and does nothing.
//
// The icon for the id "product" shows, in its first child's image, the picture the shop's product page shows now,
// through productPicture (set by the shop screen).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/async/task.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/node_template.hpp"

namespace Tarkamon {

struct EffectData {
  std::string id;
  int amount = 5;
  bool useQueue = true;
  engine::NodeTemplate itemPrefab;
  engine::Weak<engine::Node> point;  // target of a collect, origin of a spend
  std::string soundName;
  engine::Weak<engine::Node> spawnPoint;  // origin of a collect
};

class EffectSystem : public engine::Singleton<EffectSystem> {
 public:
  std::vector<EffectData> effectsList;
  int minItemsToSpawn = 3;
  int maxItemsToSpawn = 15;
  float minSpawnDelay = 0.03f;
  float maxSpawnDelay = 0.1f;
  float itemScale = 1;
  float animationDuration = 1;
  float randomOffsetRange = 100;
  float burstJumpMin = 30, burstJumpMax = 80;
  float collectJumpMin = 40, collectJumpMax = 100;
  float spendUpDistance = 80;
  float spendSideForce = 100;
  float spendDownDistance = 120;
  float spendDuration = 0.7f;
  float spendFadeDuration = 0.25f;
  float targetPunchScale = 0.15f;
  float targetPunchDuration = 0.25f;
  std::function<engine::SpritePtr()> productPicture;

  void AddEffect(const std::string& id, int amount = 0);
  void RemoveEffect(const std::string& id);

  // How many icons an effect of this amount shows.
  int IconCount(int amount) const;
  bool IsProcessingQueue() const { return isProcessingQueue; }
  size_t QueuedCount() const { return effectQueue.size(); }
  // Icons made so far (tests and the gallery count them).
  int IconsSpawned() const { return iconsSpawned; }

 protected:
  void Start() override;

 private:
  struct Request {
    std::string id;
    int amount;
    bool collect;
  };
  const EffectData* Find(const std::string& id) const;
  engine::Task<void> ProcessQueue();
  engine::Task<void> Collect(EffectData effect, int amount);
  engine::Task<void> Spend(EffectData effect, int amount);
  void Fly(engine::Node* icon, engine::Vec3 spawn, engine::Weak<engine::Node> target);
  void Fall(engine::Node* icon);
  float Uniform(float lo, float hi);

  std::map<std::string, EffectData> effectDatabase;
  std::deque<Request> effectQueue;
  bool isProcessingQueue = false;
  int iconsSpawned = 0;
  std::mt19937 random{std::random_device{}()};
};

}  // namespace Tarkamon
