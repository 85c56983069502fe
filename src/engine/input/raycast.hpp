// What the event system hit-tests. Components mix these in:
// - RaycastTarget: an element that can be hit by a screen point (interface graphics, world colliders).
// - RaycastGroup: an opacity group's say on rays: with BlocksRaycasts false nothing below it can be hit (unless a
//   group further down ignores its parents).
// - RaycastFilter: a mask: below it, only points it accepts can hit anything (itself included).
// Only active and enabled components count.
#pragma once

#include "engine/core/math.hpp"

namespace engine {

class Camera;
class Component;
class Node;

class RaycastTarget {
 public:
  virtual ~RaycastTarget() = default;
  // screen: reference units, origin bottom-left, y up. camera: the camera world targets are seen through.
  virtual bool RaycastHit(Vec2 screen, const Camera* camera) const = 0;
  virtual bool AcceptsRaycasts() const { return true; }
  // World targets are tested after the interface, through the main camera, highest SortingOrder first.
  virtual bool RaycastInWorld() const { return false; }
  virtual int RaycastSortingOrder() const { return 0; }
};

class RaycastGroup {
 public:
  virtual ~RaycastGroup() = default;
  virtual bool BlocksRaycasts() const = 0;
  virtual bool IgnoreParentGroups() const { return false; }
};

class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screen, const Camera* camera) const = 0;
};

struct RaycastResult {
  Node* node = nullptr;            // the node of the component hit
  Component* component = nullptr;  // the RaycastTarget
  Vec2 screenPosition;
  Vec3 worldPosition;              // for world hits: the world point under the pointer
  const Camera* camera = nullptr;  // null for the interface
  bool world = false;
  bool IsValid() const { return node != nullptr; }
};

}  // namespace engine
