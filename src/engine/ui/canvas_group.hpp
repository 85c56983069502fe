// An opacity group: its alpha multiplies the opacity of everything drawn below its node; with interactable off the
// controls below it do not respond; with blocksRaycasts off nothing below it is hit by the pointer. With
// ignoreParentGroups the groups above it do not count.
#pragma once

#include "engine/input/raycast.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

class CanvasGroup : public DrawGroup, public RaycastGroup {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GroupAlpha() const override { return alpha; }
  bool IgnoreParentGroups() const override { return ignoreParentGroups; }
  bool BlocksRaycasts() const override { return blocksRaycasts; }

  // Whether the groups at and above node allow interaction.
  static bool AllowsInteraction(const Node* node);
};

}  // namespace engine
