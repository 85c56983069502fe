// A tap-to-keep-up toy on an interface panel, in interface units (the ball is anchored at its parent's centre).
// Gravity pulls it down, air drag slows it sideways, it bounces off the panel's sides, ceiling and floor (losing
// `bounciness` of its speed), and rolls to a stop on the floor, after which it fades out. A tap on its opaque pixels
// (alpha ≥ 0.1) fades it in, kicks it up with a random sideways push, plays "SFX_ball" and the "ball" currency
// effect, and counts the touch; a floor landing faster than 60 units/s resets the count (and above 600 plays the
// bounce sound). The best count is stored under "ball" and shown as "best / current" in Persian digits.
#pragma once

#include <random>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/input/event_handlers.hpp"
#include "engine/tween/tween.hpp"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace Tarkamon {

class Ball : public engine::Component, public engine::IPointerDownHandler {
 public:
  float gravity = -1200;
  float upForce = 700;
  float sideForceRange = 250;
  float bounciness = 0.5f;
  float groundFriction = 400;
  float airDrag = 0.3f;
  float rotationMultiplier = 0.8f;
  engine::CanvasGroup* canvasGroup = nullptr;
  engine::Text* touchCountText = nullptr;
  int currentTouchCount = 0;
  int maxTouchCount = 0;
  engine::Vec2 velocity;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;

  void Tap();
  void OnPointerDown(engine::PointerEventData&) override { Tap(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void RefreshText();
  void FadeTo(float alpha);

  engine::RectTransform* ballRect = nullptr;
  engine::RectTransform* parentRect = nullptr;
  engine::tween::Tween fade;
  std::mt19937 random{std::random_device{}()};
};

}  // namespace Tarkamon
