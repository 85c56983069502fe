// The reward packages of the menu (one per menu scene): every pending reward of the session store becomes a package
// at the start of the scene; packages are shown one after another, first in first out.
//
// Logs: "Added package to queue: {reward} ({n} rewards)" for each queued package (n: its number of pictures),
// "Package with ID {rarity} not found!" for a reward whose rarity has no template, "Reward UI closed" after each.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/async/task.hpp"
#include "engine/core/single_instance.hpp"
#include "screens/menu/packages/package_data.hpp"

namespace engine {
class Node;
}

namespace Tarkamon {

class RewardDisplayUI;

class PackageQueueManager : public engine::Singleton<PackageQueueManager> {
 public:
  engine::Node* spawnPoint = nullptr;
  std::vector<PackageData> packageTemplates;
  std::deque<PackageData> packageQueue;
  bool isProcessing = false;

  void AddPackageToQueue(const std::shared_ptr<Reward>& reward);
  void ProcessNextPackage();
  engine::Task<void> ShowRewardUI(RewardDisplayUI* display, PackageData package);
  // The package on screen now (the newest), or nullptr.
  engine::Node* Current() const { return current.Get(); }

 protected:
  void Start() override;

 private:
  engine::Weak<engine::Node> current;
};

}  // namespace Tarkamon
