#include "ui/motion/spin_and_pulse.hpp"

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"

namespace Tarkamon {

void UIRotate::OnEnable() {
  spin = engine::tween::LocalRotate(GetNode(), -360, duration)
             .SetRelative()
             .SetEase(engine::tween::Ease::Linear)
             .SetLoops(-1, engine::tween::LoopType::Incremental);
}

void LoopScale::OnEnable() {
  if (isInit) {
    scale = 0.9f;
    GetNode()->transform.localPosition = {0, 0.3f, 0};
    GetNode()->transform.localScale = inialScale;
  }
  pulse = engine::tween::Scale(GetNode(), scale, duration).SetEase(ease).SetLoops(-1, engine::tween::LoopType::Yoyo);
}

}  // namespace Tarkamon
