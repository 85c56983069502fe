/*
 * Queues pending rewards as packages and reveals them one at a time. Start fills the queue and
 * takes the first package; its controller later calls the action given to Init, which runs
 * ShowRewardUI, and closing that reveal calls ProcessNextPackage again. isProcessing is set when a
 * package is taken and cleared once the queue is found empty, so Start does not begin a second
 * chain while one is running.
 */
#include "screens/menu/packages/package_queue_manager.hpp"

#include <string>

#include "engine/async/waits.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/packages/package_controller.hpp"
#include "screens/menu/packages/reward_display_ui.hpp"
#include "services/analytics/resource_event.hpp"

namespace Tarkamon {
namespace {

std::string Describe(const Reward& r) {
  std::string text = r.Rarity + " package: " + std::to_string(r.Gold) + " gold, " + std::to_string(r.Ruby) + " ruby";
  if (!r.ProductId.empty()) text += ", " + r.Category + " " + r.ProductId;
  return text;
}

}  // namespace

void PackageQueueManager::Start() {
  const auto& rewards = TarkamonClient::Rewards();
  if (!rewards) return;
  for (const auto& reward : *rewards)
    if (reward) AddPackageToQueue(reward);
  if (!isProcessing) ProcessNextPackage();
}

// Matches the template's Category against the reward's Rarity; the first match wins. The template
// is copied before the reward is attached, so one template can serve several queued rewards.
void PackageQueueManager::AddPackageToQueue(const std::shared_ptr<Reward>& reward) {
  for (const PackageData& t : packageTemplates) {
    if (t.Category != reward->Rarity) continue;
    PackageData copy = t;
    copy.Reward = reward;
    packageQueue.push_back(std::move(copy));
    engine::log::Info("Added package to queue: {} ({} rewards)", Describe(*reward), t.Stages.size());
    return;
  }
  engine::log::Error("Package with ID {} not found!", reward->Rarity);
}

void PackageQueueManager::ProcessNextPackage() {
  if (packageQueue.empty()) {
    isProcessing = false;
    return;
  }
  isProcessing = true;
  PackageData package = std::move(packageQueue.front());
  packageQueue.pop_front();
  engine::Node* root = package.PackageTemplate.Instantiate(spawnPoint);
  if (!root) return;
  current = root;
  auto* group = root->GetComponent<engine::CanvasGroup>();
  if (!group) group = root->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  engine::tween::Fade(group, 1.f, 0.7f);
  auto* controller = root->GetComponent<PackageController>();
  if (!controller) return;  // nothing to tap: the queue stops here
  RewardDisplayUI* display = controller->rewardPanel;
  // The package is captured by value because the local one ends with this call, long before the
  // action runs.
  controller->Init(package.Stages, [this, display, package] {
    engine::Task<void> reveal = ShowRewardUI(display, package);
    reveal.Detach("reward reveal");
  });
}

engine::Task<void> PackageQueueManager::ShowRewardUI(RewardDisplayUI* display, PackageData package) {
  engine::Weak<RewardDisplayUI> weakDisplay(display);
  // Both handles are taken before the wait, since the scene may destroy either object during those
  // 0.3 seconds.
  engine::Weak<PackageQueueManager> self(this);
  co_await engine::WaitSeconds(0.3);
  if (!self.Get()) co_return;
  ResourceEvent::SendChest(package.Reward);
  const Reward& r = *package.Reward;
  std::vector<RewardData> items;
  // Gold is listed even at 0, ruby only above 0, and an item only with an id: 100 gold, 0 ruby and
  // no id give one entry.
  items.push_back({package.GoldRewardTemplate, r.Gold, "Gold", ""});
  if (r.Ruby > 0) items.push_back({package.GemRewardTemplate, r.Ruby, "Gem", ""});
  if (!r.ProductId.empty()) items.push_back({package.ItemRewardTemplates, 0, r.Category, r.ProductId});
  RewardDisplayUI* shown = weakDisplay.Get();
  // With the reveal gone nobody would report its closing, so the queue is moved on from here.
  if (!shown) {
    ProcessNextPackage();
    co_return;
  }
  engine::CanvasGroup* group =
      shown->GetNode()->GetComponentInParent<PackageController>()
          ? shown->GetNode()->GetComponentInParent<PackageController>()->GetComponent<engine::CanvasGroup>()
          : nullptr;
  shown->Init(items, group, [self] {
    engine::log::Info("Reward UI closed");
    if (PackageQueueManager* m = self.Get()) m->ProcessNextPackage();
  });
}

}  // namespace Tarkamon
