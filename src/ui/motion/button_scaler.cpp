#include "ui/motion/button_scaler.hpp"

#include "engine/tween/shortcuts.hpp"
#include "services/feedback/feedback.hpp"

namespace Tarkamon {

void ButtonScaler::OnPointerDown(engine::PointerEventData&) {
  feedback::PlaySound("SFX_Click_1");
  if (!isPlayAnim) return;
  currentTween.Kill();
  currentTween = engine::tween::Scale(GetNode(), pressScale, pressDuration).SetEase(engine::tween::Ease::OutQuad);
}

void ButtonScaler::OnPointerUp(engine::PointerEventData&) {
  if (!isPlayAnim) return;
  currentTween.Kill();
  auto seq = engine::tween::NewSequence();
  seq.Append(engine::tween::Scale(GetNode(), initialScale * overshoot, releaseDuration * 0.3f)
                 .SetEase(engine::tween::Ease::OutBack));
  seq.Append(engine::tween::Scale(GetNode(), initialScale, releaseDuration).SetEase(engine::tween::Ease::OutQuad));
  seq.SetTarget(GetNode());
  currentTween = seq;
}

void ButtonScaler::OnDisable() {
  currentTween.Kill();
  engine::tween::Kill(GetNode());
}

}  // namespace Tarkamon
