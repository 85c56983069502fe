// The rectangle of an interface node, laid out in its parent's rectangle. Interface space has y upward; for nodes
// under a Canvas, world space is screen space (reference units, origin bottom-left).
//
// - Anchors (anchorMin, anchorMax) are fractions of the parent rectangle; the pivot is the fraction of this
//   rectangle that sits at the node's position.
// - Size = parent size × (anchorMax − anchorMin) + sizeDelta.
// - The anchored position is the pivot's offset from the anchor reference point lerp(anchorMin, anchorMax, pivot)
//   of the parent rectangle. The node's transform.localPosition is the truth: AnchoredPosition is derived from it,
//   so tweens of the local position and of the anchored position agree.
// - When a rectangle changes (size, anchors, pivot), its children keep their anchored positions: their local
//   positions follow at once, and stretched children change size with it.
// A node without a RectTransform counts as a zero-size rectangle at its position.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Camera;
class Node;

// A rectangle in interface space: x, y is the lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  Vec2 Size() const { return {width, height}; }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vec2 AnchorMin() const { return anchorMin; }
  Vec2 AnchorMax() const { return anchorMax; }
  Vec2 Pivot() const { return pivot; }
  Vec2 SizeDelta() const { return sizeDelta; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);

  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  // Sets sizeDelta so that the rectangle has this size with the present anchors.
  void SetSize(Vec2 size);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Anchors, pivot and position in one go: a rectangle of `size` whose pivot sits at `position` from the anchor.
  void Place(Vec2 anchor, Vec2 pivotValue, Vec2 position, Vec2 size);
  // Anchors at the parent's corners: the rectangle fills the parent, inset by the given offsets.
  void Stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});

  // The rectangle in local space (relative to the pivot).
  Rect GetRect() const;
  Vec2 Size() const { return GetRect().Size(); }
  float Width() const { return GetRect().width; }
  float Height() const { return GetRect().height; }
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  // The axis-aligned bounds of the world corners.
  Rect WorldRect() const;
  RectTransform* ParentRect() const;

  // Screen points (reference units, origin bottom-left, y up). camera null: the rectangle is on the interface
  // canvas, whose world space is screen space (pass the event's press camera as it comes); otherwise the point is
  // mapped into the world through the camera. False when it cannot be mapped (non-finite, zero scale).
  bool ScreenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen, const Camera* camera = nullptr) const;

  // Counts every change of this rectangle (size, anchors, pivot); layouts watch it.
  std::uint64_t Revision() const { return revision; }

  // The anchor reference point of a child with these anchors and pivot, in this rectangle's local space.
  static Vec2 AnchorReference(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot);

 private:
  template <class F>
  void ChangeRect(F&& change);
  void Propagate(const Rect& before, const Rect& after);
  Rect ParentLocalRect() const;
  Rect RectIn(const Rect& parent) const;

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  std::uint64_t revision = 0;
};

// Helpers in the usual names.
namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Camera* camera, Vec2& local);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen, const Camera* camera = nullptr);
Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
}  // namespace RectTransformUtility

}  // namespace engine
