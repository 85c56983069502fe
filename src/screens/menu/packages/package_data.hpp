// What a reward package is made of: one template per rarity (the scene's list), copied with the reward attached when
// the reward is queued; and one revealed item of a package's contents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"
#include "engine/ui/node_template.hpp"
#include "protocol/records/reward_records.hpp"

namespace Tarkamon {

struct PackageData {
  std::shared_ptr<Tarkamon::Reward> Reward;  // queued copies only
  std::string Category;                      // the rarity this template is for
  engine::NodeTemplate PackageTemplate;      // its root carries a PackageController
  std::vector<engine::SpritePtr> Stages;     // the pictures the package goes through, one per tap
  engine::NodeTemplate GoldRewardTemplate;   // child 0 a label, child 1 an amount
  engine::NodeTemplate GemRewardTemplate;
  engine::NodeTemplate ItemRewardTemplates;  // an image; child 0 a label
};

struct RewardData {
  engine::NodeTemplate Template;
  int Amount = 0;
  std::string Category;  // "Gold", "Gem" or the item's category
  std::string ProductId;
};

}  // namespace Tarkamon
