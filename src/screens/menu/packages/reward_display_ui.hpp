// The reveal of a package's contents: the items appear one tap at a time, then all together without their labels;
// the last tap fades the reveal out, refreshes the menu's top bar (which plays the currency effects) and, a moment
// later, runs the completion action (the next package) while the package fades out and is destroyed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "screens/menu/packages/package_data.hpp"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace Tarkamon {

class RewardDisplayUI : public engine::Component {
 public:
  float showDuration = 0.6f;
  float fadeDuration = 0.3f;
  std::vector<engine::Node*> rewardItems;
  int currentIndex = 0;
  bool waitingFinalClick = false;
  bool canClickReward = true;
  std::function<void()> onAllRewardsShown;
  engine::CanvasGroup* linkedPackage = nullptr;
  bool IsActive = false;
  // Shown for an item whose picture cannot be found.
  engine::SpritePtr missingPicture;

  void Init(const std::vector<RewardData>& rewards, engine::CanvasGroup* packageInstance,
            std::function<void()> onComplete);
  void ShowNextReward();
  void FinishAllRewards();
  // The label of an item: "قلعه" for a castle, ...; the category word itself for any other.
  static std::string GetCategory(const RewardData& data);

 protected:
  void Update() override;

 private:
  void FinalRoutine();
  void LoadItem(engine::Node* display, RewardData data);
  bool finalRoutineStarted = false;
};

}  // namespace Tarkamon
