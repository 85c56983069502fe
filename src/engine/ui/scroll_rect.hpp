// A scroll list: the content rectangle moves inside the viewport (a child of it, usually with a RectMask2D) when
// dragged, follows on with inertia after the release, and is pulled back (Elastic) or held (Clamped) at the ends.
// onValueChanged gets the normalised position (0 at the bottom / left end, 1 at the top / right end) whenever the
// content moved. The drag handlers are public so that other components can forward drags to it.
#pragma once

#include "engine/core/component.hpp"
#include "engine/input/event_handlers.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // own rectangle when unset
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  float scrollSensitivity = 40;     // units per wheel notch
  UiEvent<Vec2> onValueChanged;

  Vec2 Velocity() const { return velocity; }
  void SetVelocity(Vec2 v) { velocity = v; }
  void StopMovement() { velocity = {}; }
  bool Dragging() const { return dragging; }
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 value);
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value);

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
  };
  RectTransform* View() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;  // in the viewport's space, at least the viewport's size
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 position);
  Vec2 ContentPosition() const;

  Vec2 velocity;
  bool dragging = false;
  Vec2 pointerStartLocal, contentStartPosition, previousPosition;
  bool hasPrevious = false;
};

}  // namespace engine
