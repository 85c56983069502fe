// One reward package on screen: it fades in and idles with a shake; each tap (a fresh press of the primary touch)
// flashes, punches and moves it to its next picture; the tap on the last picture bursts it open, fades its picture
// out and runs the completion action (the reveal of its contents).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class CanvasGroup;
class Image;
class Node;
}  // namespace engine

namespace Tarkamon {

class RewardDisplayUI;

// A light streak that runs once from where it rests to a target point and back.
class UILightEffect : public engine::Component {
 public:
  engine::Node* targetPoint = nullptr;
  float duration = 1;
  void PlayOnce();
  bool IsPlaying() const { return isPlaying; }

 protected:
  void Awake() override;

 private:
  engine::Vec3 startPosition;
  bool isPlaying = false;
};

class PackageController : public engine::Component {
 public:
  engine::Image* packageImage = nullptr;
  engine::Node* packageHolder = nullptr;
  engine::Node* textHolder = nullptr;
  engine::Node* packageEffectHolder = nullptr;  // its first child is the burst
  engine::Node* rewardEffect = nullptr;
  RewardDisplayUI* rewardPanel = nullptr;
  engine::Node* clickEffect = nullptr;
  engine::CanvasGroup* clickEffectCanvasGroup = nullptr;
  engine::Node* idleEffect = nullptr;
  std::vector<UILightEffect*> lightEffects;
  std::vector<engine::SpritePtr> stages;
  int currentStageIndex = 0;
  std::function<void()> onCompleteAction;
  bool canClick = false;
  bool canClickStage = true;

  void Init(std::vector<engine::SpritePtr> stagePictures, std::function<void()> onComplete);
  void HandleClick();
  void FinishOpening();
  void ClickEffect(float scale, float duration, float fadeDuration);
  void PlayPackageEffect();
  void UpdateStageVisual();
  void PlayEntryAnimation();
  void StartIdleAnimation();

 protected:
  void Update() override;

 private:
  void TextHolderIdle();
};

// Whether the primary touch (the mouse on a desktop) went down in this frame.
bool PrimaryTouchPressed();

}  // namespace Tarkamon
