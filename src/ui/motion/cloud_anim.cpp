#include "ui/motion/cloud_anim.hpp"

#include "engine/async/routine.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"

namespace Tarkamon {
namespace {

void FadeOut(engine::Node* node, float duration) {
  if (auto* sprite = node->GetComponent<engine::SpriteRenderer>())
    engine::tween::Fade(sprite, 0.f, duration);
  else if (auto* group = node->GetComponent<engine::CanvasGroup>())
    engine::tween::Fade(group, 0.f, duration);
  else if (auto* image = node->GetComponent<engine::Image>())
    engine::tween::Fade(image, 0.f, duration);
}

}  // namespace

void CloudAnim::StartCloud() { engine::StartRoutine(this, SendClouds()); }

engine::Task<void> CloudAnim::SendClouds() {
  const std::vector<engine::Weak<Cloud>> list(clouds.begin(), clouds.end());
  for (const auto& weak : list) {
    Cloud* cloud = weak.Get();
    if (!cloud) continue;
    const float delay = cloud->delayTime;
    if (engine::Node* obj = cloud->cloudOBJ.Get()) {
      if (engine::Node* target = cloud->target.Get()) engine::tween::Move(obj, target->WorldPosition(), 2);
      engine::tween::Scale(obj, 8.f, 3);
      FadeOut(obj, 5);
    }
    co_await engine::WaitSeconds(delay);
  }
}

}  // namespace Tarkamon
