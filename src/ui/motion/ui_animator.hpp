// Idle motion of an interface element: any mix of floating (anchored y up and down), pulsing scale, spinning, fading,
// periodic shakes and periodic punches, all endless, on unscaled time with ignoreTimeScale. When enabled it
// remembers the start pose (anchored position, scale) and creates the animations, after a random delay in
// [0, randomStartDelay] when that is above 0. Stop(reset) ends them (with reset: start pose, no rotation, full
// opacity); Play() starts them again. Disabling calls Stop(true), so an element switched off comes back at its start
// pose. Set the fields before the element is activated.
#pragma once

#include <random>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace engine {
class RectTransform;
class CanvasGroup;
}  // namespace engine

namespace Tarkamon {

class UIAnimator : public engine::Component {
 public:
  using Ease = engine::tween::Ease;

  engine::RectTransform* target = nullptr;     // own rectangle when unset
  engine::CanvasGroup* canvasGroup = nullptr;  // own group when unset
  bool ignoreTimeScale = true;
  float randomStartDelay = 0;

  bool enableFloat = true;
  float amplitude = 20;
  float floatDuration = 2;
  Ease floatEase = Ease::InOutSine;

  bool enableScale = false;
  float scaleMultiplier = 1.1f;
  float scaleDuration = 0.8f;
  Ease scaleEase = Ease::InOutSine;

  bool enableRotation = false;
  float rotationAngle = 360;
  float rotationDuration = 4;
  Ease rotationEase = Ease::Linear;

  bool enableFade = false;
  float minAlpha = 0.5f;
  float fadeDuration = 1;
  Ease fadeEase = Ease::InOutSine;

  bool enableShake = false;
  float shakeStrength = 5;
  float shakeDuration = 0.25f;
  int shakeVibrato = 20;
  float shakeRandomness = 90;

  bool enablePunch = false;
  engine::Vec3 punch{0.15f, 0.15f, 0.15f};
  float punchDuration = 0.4f;
  int punchVibrato = 10;
  float elasticity = 1;

  void Play();
  void Stop(bool reset);
  bool IsAnimating() const { return isAnimating; }
  engine::Vec2 StartPosition() const { return startPosition; }

 protected:
  void OnEnable() override;
  void OnDisable() override { Stop(true); }

 private:
  void ScheduleCreation();
  void CreateAnimations();
  engine::RectTransform* Target();
  engine::CanvasGroup* Group();

  bool isAnimating = true;
  engine::Vec2 startPosition;
  engine::Vec3 startScale = engine::Vec3::One();
  std::vector<engine::tween::Tween> tweens;
  engine::tween::Tween delayedCreation;
  std::mt19937 random{std::random_device{}()};
};

}  // namespace Tarkamon
