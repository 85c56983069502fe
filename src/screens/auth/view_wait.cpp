/*
 * Plays one swing out and back each time the view is enabled.
 */
#include "screens/auth/view_wait.hpp"

#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"

namespace Tarkamon {

void View_Wait::OnEnable() {
  if (!loadingIcon) return;
  // A tween left on the icon would fight the new swing over the same angle.
  engine::tween::KillTweensOn(loadingIcon);
  loadingIcon->transform.localRotationZ = kStartAngle;
  // The local copy lets the completion callback work without reading the view's members.
  engine::Node* icon = loadingIcon;
  engine::tween::LocalRotate(icon, kEndAngle, kSwingSeconds).SetEase(engine::tween::Ease::InElastic).OnComplete([icon] {
    engine::tween::LocalRotate(icon, kStartAngle, kSwingSeconds).SetEase(engine::tween::Ease::OutElastic);
  });
}

void View_Wait::OnDisable() {
  if (loadingIcon) engine::tween::KillTweensOn(loadingIcon);
}

}  // namespace Tarkamon
