// A flag picture that waves like cloth and can be pulled by its lower part. It replaces its image's mesh with a grid
// of (verticalSegments + 1) × (horizontalSegments + 1) vertices bent by a travelling wave that grows towards the
// bottom edge, plus the pull offset; a pull may start only on the lower draggableBottomArea share of the height,
// follows the pointer within ±maxHorizontalPull / ±maxVerticalPull, and springs back when released (a release
// beyond 70 pixels plays "SFX_RubberBand" at half volume).
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/input/event_handlers.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace engine {
class Image;
}

namespace Tarkamon {

class FlagMotionUI : public engine::Component,
                     public engine::IMeshModifier,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
 public:
  float waveSpeed = 5;
  float waveStrength = 20;
  float waveFrequency = 5;
  float curveBias = 2;
  bool canDrag = true;
  float springStiffness = 250;
  float springDamping = 15;
  float draggableBottomArea = 0.6f;
  float maxHorizontalPull = 50;
  float maxVerticalPull = 0;
  int horizontalSegments = 4;
  int verticalSegments = 10;

  engine::Vec2 CurrentPullOffset() const { return currentPullOffset; }
  engine::Vec2 PullVelocity() const { return pullVelocity; }
  bool IsDragging() const { return isDragging; }

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void ModifyMesh(engine::UiMesh& mesh) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Image* image = nullptr;
  engine::Vec2 currentPullOffset;
  engine::Vec2 pullVelocity;
  bool isDragging = false;
  engine::Vec2 dragStartPos;
  engine::Vec2 offsetAtDragStart;
};

}  // namespace Tarkamon
