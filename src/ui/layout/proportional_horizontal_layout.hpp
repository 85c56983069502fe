// A row that shares its width: every active child gets its preferred size (capped at maxItemWidth, keeping its
// proportions), and when the row would not fit (fitToContainer) all of them shrink by the same factor (heights too
// with preserveAspect). Sizes are set at once; positions are targets that each child glides to, a share
// clamp(frame time × moveSpeed, 0, 1) of the way per frame. It lays out when enabled, one frame after it starts, when
// its size or its list of children changes, and when a child is switched on or off (a watcher looks every 0.1 s).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/async/routine.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class RectTransform;
}

namespace Tarkamon {

class ProportionalHorizontalLayout : public engine::Component {
 public:
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };

  float spacing = 10;
  Padding padding;
  float maxItemWidth = 0;  // 0: no limit
  engine::TextAnchor childAlignment = engine::TextAnchor::MiddleCenter;
  bool fitToContainer = true;
  bool preserveAspect = true;
  float moveSpeed = 10;

  void LayoutChildren();
  // The scale factor of the last layout.
  float LastScale() const { return lastScale; }
  const std::map<engine::RectTransform*, engine::Vec2>& TargetPositions() const { return targetPositions; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Task<void> WatchActiveStates();
  std::vector<bool> ActiveStates() const;

  std::vector<engine::Weak<engine::RectTransform>> children;
  std::map<engine::RectTransform*, engine::Vec2> targetPositions;
  std::map<engine::RectTransform*, engine::Weak<engine::RectTransform>> targetOwners;
  std::vector<bool> lastActive;
  std::uint64_t signature = 0;
  float lastScale = 1;
  engine::RoutineHandle watcher;
};

}  // namespace Tarkamon
