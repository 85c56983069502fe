#include "ui/motion/ui_animator.hpp"

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Tarkamon {

engine::RectTransform* UIAnimator::Target() { return target ? target : GetComponent<engine::RectTransform>(); }
engine::CanvasGroup* UIAnimator::Group() { return canvasGroup ? canvasGroup : GetComponent<engine::CanvasGroup>(); }

void UIAnimator::OnEnable() {
  if (engine::RectTransform* rt = Target()) {
    startPosition = rt->AnchoredPosition();
    startScale = rt->GetNode()->transform.localScale;
  }
  ScheduleCreation();
}

void UIAnimator::ScheduleCreation() {
  if (!isAnimating) return;
  if (randomStartDelay > 0) {
    const float delay = std::uniform_real_distribution<float>(0, randomStartDelay)(random);
    delayedCreation = engine::tween::DelayedCall(
        delay, [this] { CreateAnimations(); }, ignoreTimeScale);
    delayedCreation.SetTarget(this);
  } else {
    CreateAnimations();
  }
}

void UIAnimator::CreateAnimations() {
  using engine::tween::LoopType;
  if (!isAnimating) return;
  engine::RectTransform* rt = Target();
  if (!rt) return;
  engine::Node* node = rt->GetNode();
  auto keep = [this](engine::tween::Tween t) {
    t.SetUpdate(ignoreTimeScale);
    tweens.push_back(t);
  };
  if (enableFloat)
    keep(engine::tween::AnchorPosY(rt, startPosition.y + amplitude, floatDuration / 2)
             .SetEase(floatEase)
             .SetLoops(-1, LoopType::Yoyo));
  if (enableScale)
    keep(engine::tween::Scale(node, startScale * scaleMultiplier, scaleDuration / 2)
             .SetEase(scaleEase)
             .SetLoops(-1, LoopType::Yoyo));
  if (enableRotation)
    keep(engine::tween::LocalRotate(node, rotationAngle, rotationDuration)
             .SetRelative()
             .SetEase(rotationEase)
             .SetLoops(-1, LoopType::Incremental));
  if (enableFade)
    if (engine::CanvasGroup* group = Group())
      keep(engine::tween::Fade(group, minAlpha, fadeDuration / 2).SetEase(fadeEase).SetLoops(-1, LoopType::Yoyo));
  if (enableShake) {
    auto seq = engine::tween::NewSequence();
    seq.Append(engine::tween::ShakeAnchorPos(rt, shakeDuration, shakeStrength, shakeVibrato, shakeRandomness, true));
    seq.AppendInterval(0.2f);
    seq.SetTarget(rt).SetLoops(-1);
    keep(seq);
  }
  if (enablePunch) {
    auto seq = engine::tween::NewSequence();
    seq.Append(engine::tween::PunchScale(node, punch, punchDuration, punchVibrato, elasticity));
    seq.AppendInterval(1);
    seq.SetTarget(node).SetLoops(-1);
    keep(seq);
  }
}

void UIAnimator::Play() {
  if (isAnimating) return;
  isAnimating = true;
  ScheduleCreation();
}

void UIAnimator::Stop(bool reset) {
  if (!isAnimating) return;
  isAnimating = false;
  delayedCreation.Kill();
  for (auto& t : tweens) t.Kill();
  tweens.clear();
  if (!reset) return;
  if (engine::RectTransform* rt = Target()) {
    rt->SetAnchoredPosition(startPosition);
    rt->GetNode()->transform.localScale = startScale;
    rt->GetNode()->transform.localRotationZ = 0;
  }
  if (engine::CanvasGroup* group = Group()) group->alpha = 1;
}

}  // namespace Tarkamon
