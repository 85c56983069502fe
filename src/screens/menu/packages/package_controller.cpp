/*
 * Runs the opening of a reward package as a chain of tweens driven by taps. Init loads the
 * pictures and fades the package in; after that Update turns each fresh press into HandleClick,
 * which either moves to the next picture or ends in FinishOpening and the completion action. Two
 * flags gate the input: canClick spans the time between entry and finish, canClickStage closes
 * during each tap's animation. Tween callbacks reopen them and capture the component, so it must
 * outlive its running tweens.
 */
#include "screens/menu/packages/package_controller.hpp"

#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "screens/match/camera/camera_shake.hpp"
#include "services/feedback/feedback.hpp"

namespace Tarkamon {
namespace {

// Shared by the shakes of the package and of its text, so a single KillById stops both. The id is
// not specific to one package.
constexpr const char* kIdleShake = "IdleShake";

void ShakeUI(float duration, float magnitude, float frequency) {
  if (CameraShake* shake = CameraShake::Instance()) shake->TriggerShakeUI(duration, magnitude, frequency);
}

}  // namespace

bool PrimaryTouchPressed() {
  return engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

// --- Light streak

void UILightEffect::Awake() {
  // Every run starts from and returns to this point; moving the node after Awake does not change
  // it.
  startPosition = GetNode()->WorldPosition();
  // A streak is seen only while it runs.
  if (auto* g = GetComponent<engine::Graphic>()) g->SetEnabled(false);
}

void UILightEffect::PlayOnce() {
  // A call during a run is ignored. The flag is set only after the checks below, so a streak
  // without a target is not left marked as playing.
  if (isPlaying) return;
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect || !targetPoint) return;
  isPlaying = true;
  if (auto* g = GetComponent<engine::Graphic>()) g->SetEnabled(true);
  engine::tween::Kill(rect);
  engine::Node* node = GetNode();
  node->SetWorldPosition({startPosition.x, startPosition.y, 0});
  // The anchored position heads for the target's world x and y, as the streak's art expects.
  const engine::Vec3 target = targetPoint->WorldPosition();
  engine::tween::AnchorPos(rect, engine::Vec2{target.x, target.y}, duration)
      .SetEase(engine::tween::Ease::OutQuad)
      .OnComplete([this, node] {
        // The streak jumps back instead of travelling back. isPlaying is cleared only here, so the
        // tween has to complete before the streak can play again.
        node->SetWorldPosition({startPosition.x, startPosition.y, 0});
        if (auto* g = GetComponent<engine::Graphic>()) g->SetEnabled(false);
        isPlaying = false;
      });
}

// --- Package

void PackageController::Init(std::vector<engine::SpritePtr> stagePictures, std::function<void()> onComplete) {
  stages = std::move(stagePictures);
  onCompleteAction = std::move(onComplete);
  // Must be reset before UpdateStageVisual reads it.
  currentStageIndex = 0;
  if (packageImage && !stages.empty()) packageImage->sprite = stages[0];
  if (rewardEffect) rewardEffect->SetActive(false);
  UpdateStageVisual();
  PlayEntryAnimation();
}

void PackageController::PlayEntryAnimation() {
  auto* group = GetComponent<engine::CanvasGroup>();
  // Without a CanvasGroup there is nothing to fade, so taps are accepted at once instead of after
  // half a second.
  if (!group) {
    canClick = true;
    StartIdleAnimation();
    return;
  }
  group->alpha = 0;
  engine::tween::Fade(group, 1.f, 0.5f).OnComplete([this] {
    canClick = true;
    StartIdleAnimation();
  });
}

void PackageController::StartIdleAnimation() {
  // The shake loops without end (-1), so it runs until HandleClick kills it by id.
  if (packageHolder)
    engine::tween::ShakeRotation(packageHolder, 2, 5, 3, 90, false)
        .SetLoops(-1, engine::tween::LoopType::Yoyo)
        .SetId(kIdleShake);
  TextHolderIdle();
}

void PackageController::TextHolderIdle() {
  if (textHolder)
    engine::tween::ShakePosition(textHolder, 2, 5.f, 3, 90, true)
        .SetLoops(-1, engine::tween::LoopType::Yoyo)
        .SetId(kIdleShake);
}

void PackageController::Update() {
  if (!canClick || !canClickStage || !PrimaryTouchPressed()) return;
  HandleClick();
  if (textHolder) engine::tween::PunchScale(textHolder, engine::Vec3{0.3f, 0.3f, 0.3f}, 0.2f, 10, 1);
}

void PackageController::HandleClick() {
  if (!canClickStage) return;
  canClickStage = false;
  ++currentStageIndex;
  engine::tween::KillById(kIdleShake);
  if (idleEffect) idleEffect->SetActive(true);
  if (packageHolder) engine::tween::PunchScale(packageHolder, engine::Vec3{0.3f, 0.3f, 0.3f}, 0.2f, 10, 1);
  feedback::Vibrate(25);
  // With three pictures, taps one and two show pictures 1 and 2, and the third tap makes the index
  // 3 and finishes. With no pictures the first tap finishes.
  if (currentStageIndex >= static_cast<int>(stages.size())) {
    // This clears canClick, so the canClickStage that ClickEffect turns on again no longer lets a
    // tap through.
    FinishOpening();
    ClickEffect(12, 0.6f, 0.6f);
    return;
  }
  feedback::PlaySound("SFX_OpenRewaed");
  if (packageHolder) {
    // The factor applies to the current scale and so compounds: stages 1 to 4 shrink the package
    // to 0.95⁴, about 0.81, and later stages keep that size.
    const float factor = currentStageIndex >= 5 ? 1.f : 0.95f;
    const engine::Vec3 s = packageHolder->transform.localScale;
    engine::tween::Scale(packageHolder, engine::Vec3{s.x * factor, s.y * factor, s.z}, 0.2f)
        .SetEase(engine::tween::Ease::InBack)
        .OnComplete([this] { canClickStage = true; });
  } else {
    canClickStage = true;
  }
  UpdateStageVisual();
  StartIdleAnimation();
  PlayPackageEffect();
}

void PackageController::UpdateStageVisual() {
  // After the last tap the index equals the number of pictures, so the upper bound is needed as
  // well.
  if (!packageImage || currentStageIndex < 0 || currentStageIndex >= static_cast<int>(stages.size())) return;
  packageImage->sprite = stages[static_cast<size_t>(currentStageIndex)];
  packageImage->SetNativeSize();
}

void PackageController::PlayPackageEffect() {
  ClickEffect(1, 0.2f, 0.2f);
  for (UILightEffect* light : lightEffects)
    if (light) light->PlayOnce();
  if (!packageEffectHolder) return;
  if (engine::Node* burst = packageEffectHolder->GetChild(0)) {
    // The burst shrinks over stages 1 to 3 only, to 0.85³ or about 0.61, one stage fewer than the
    // package itself.
    const float factor = currentStageIndex >= 4 ? 1.f : 0.85f;
    const engine::Vec3 s = burst->transform.localScale;
    engine::tween::Scale(burst, engine::Vec3{s.x * factor, s.y * factor, s.z}, 0.2f)
        .SetEase(engine::tween::Ease::InBack);
    burst->SetActive(true);
  }
}

void PackageController::ClickEffect(float scale, float duration, float fadeDuration) {
  ShakeUI(0.5f, 10, 25);
  // Without a flash no callback would reopen the gate, so it is reopened here.
  if (!clickEffect) {
    canClickStage = true;
    return;
  }
  engine::Node* flash = clickEffect;
  engine::CanvasGroup* group = clickEffectCanvasGroup;
  flash->transform.localScale = {0, 0, 1};
  if (group) group->alpha = 0;
  engine::tween::ShakeRotation(flash, 0.2f, 5, 3, 90, false);
  if (group) engine::tween::Fade(group, 1.f, fadeDuration);
  engine::tween::Scale(flash, engine::Vec3{scale, scale, 1}, duration)
      .SetEase(engine::tween::Ease::InQuad)
      .OnComplete([this, flash, group, fadeDuration] {
        // Captured by value, because it runs from a tween callback long after this function has
        // returned.
        auto end = [this, flash] {
          flash->transform.localScale = {0, 0, 1};
          canClickStage = true;
        };
        if (group)
          engine::tween::Fade(group, 0.f, fadeDuration).OnComplete(end);
        else
          end();
      });
}

void PackageController::FinishOpening() {
  feedback::PlaySound("SFX_GoReward");
  canClick = false;
  if (idleEffect) idleEffect->SetActive(false);
  if (rewardEffect) rewardEffect->SetActive(true);
  auto after = [this] {
    // The action must not destroy this component on the spot, since the text's idle shake is
    // restarted on it right afterwards.
    if (onCompleteAction) onCompleteAction();
    TextHolderIdle();
  };
  if (packageImage)
    engine::tween::Fade(packageImage, 0.f, 0.5f).OnComplete(after);
  else
    after();
}

}  // namespace Tarkamon
