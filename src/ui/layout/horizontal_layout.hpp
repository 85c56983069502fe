// A centred (or left / right aligned) horizontal row whose children glide to their places. It refreshes when enabled
// and, with autoRefreshInPlayMode, whenever it is dirty: the set of children active in the hierarchy, or one's scale
// or width, differs from the last refresh. Children are placed by their scaled widths with `padding` between them,
// x measured from the centre of the row (children are anchored at its centre); with snapMiddleToChild (centred rows
// only) the middle child (for an even count the one left of the middle, or right of it with useRightMiddleWhenEven)
// sits exactly at x = 0. With useTween each child glides to its place over orderingDuration (out-quad).
#pragma once

#include <map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class RectTransform;
}

namespace Tarkamon {

class HorizontalLayout : public engine::Component {
 public:
  enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2 };
  enum class VerticalAlignment { Top = 0, Center = 1, Bottom = 2 };

  HorizontalAlignment horizontalAlignment = HorizontalAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Center;
  float padding = 2;
  bool useTween = true;
  float orderingDuration = 0.2f;
  bool autoRefreshInPlayMode = true;
  bool reverseOrder = false;
  bool snapMiddleToChild = false;
  bool useRightMiddleWhenEven = false;

  void Refresh();
  bool IsDirty() const;
  // The place each collected child is heading to, from the last refresh.
  const std::map<engine::RectTransform*, engine::Vec2>& Targets() const { return targets; }

 protected:
  void OnEnable() override { Refresh(); }
  void LateUpdate() override;

 private:
  struct ChildState {
    engine::Vec3 scale;
    float width = 0;
  };
  void Collect();
  void Apply();

  std::vector<engine::Weak<engine::RectTransform>> children;
  std::map<engine::RectTransform*, ChildState> childStates;
  std::map<engine::RectTransform*, engine::Vec2> targets;
};

}  // namespace Tarkamon
