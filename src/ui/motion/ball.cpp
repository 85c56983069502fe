#include "ui/motion/ball.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/node.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/numbers/persian_text_utility.hpp"

namespace Tarkamon {

void Ball::Start() {
  ballRect = GetComponent<engine::RectTransform>();
  parentRect = ballRect ? ballRect->ParentRect() : nullptr;
  if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
  maxTouchCount = engine::settings::Current().GetInt("ball", 0);
  RefreshText();
  if (ballRect && parentRect) {
    const engine::Vec3 s = GetNode()->transform.localScale;
    const float hx = (parentRect->Width() - ballRect->Width() * s.x) / 2;
    const float hy = (parentRect->Height() - ballRect->Height() * s.y) / 2;
    minX = -hx;
    maxX = hx;
    minY = -hy;
    maxY = hy;
  }
  if (auto* image = GetComponent<engine::Image>()) image->alphaHitTestMinimumThreshold = 0.1f;
}

void Ball::RefreshText() {
  if (!touchCountText) return;
  touchCountText->SetText(
      PersianTextUtility::ToPersianNumbers(std::to_string(maxTouchCount) + " / " + std::to_string(currentTouchCount)));
}

void Ball::FadeTo(float alpha) {
  if (!canvasGroup) return;
  fade.Kill();
  fade = engine::tween::Fade(canvasGroup, alpha, 0.4f);
}

void Ball::Update() {
  if (!ballRect) return;
  const float dt = engine::Time::DeltaTime();
  velocity.x -= dt * velocity.x * airDrag;
  velocity.y += dt * gravity;
  engine::Vec2 p = ballRect->AnchoredPosition() + velocity * dt;
  if (p.y <= minY) {
    if (std::abs(velocity.y) < 60) {
      velocity.y = 0;
      const float step = dt * groundFriction;
      velocity.x = std::abs(velocity.x) <= step ? 0 : velocity.x - std::copysign(step, velocity.x);
      // Resting on the floor, not sinking through it.
      p.y = minY;
    } else {
      if (std::abs(velocity.y) > 600) feedback::PlaySound("SFX_ball", 0.3f, true, 0.95f, 1.05f);
      currentTouchCount = 0;
      RefreshText();
      velocity.y = -velocity.y * bounciness;
      p.y = minY;
    }
  } else if (p.y > maxY) {
    velocity.y = -velocity.y * bounciness;
    p.y = maxY;
  }
  if (velocity.x == 0 && canvasGroup && canvasGroup->alpha > 0 && !fade.IsActive()) FadeTo(0);
  if (p.x < minX || p.x > maxX) {
    velocity.x = -velocity.x * bounciness;
    p.x = std::clamp(p.x, minX, maxX);
  }
  if (std::abs(velocity.x) > 0.1f) GetNode()->transform.localRotationZ += -velocity.x * rotationMultiplier * dt;
  ballRect->SetAnchoredPosition(p);
}

void Ball::Tap() {
  if (canvasGroup && canvasGroup->alpha < 1) FadeTo(1);
  feedback::PlaySound("SFX_ball", 0.6f);
  ++currentTouchCount;
  if (EffectSystem* effects = EffectSystem::Instance()) effects->AddEffect("ball", 0);
  if (currentTouchCount >= maxTouchCount) {
    maxTouchCount = currentTouchCount;
    engine::settings::Current().SetInt("ball", maxTouchCount);
  }
  RefreshText();
  velocity.y = upForce;
  velocity.x = std::uniform_real_distribution<float>(-sideForceRange, sideForceRange)(random);
}

}  // namespace Tarkamon
