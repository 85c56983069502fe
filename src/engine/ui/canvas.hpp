// The root of an interface tree: a screen-space canvas as large as the reference space, whose world space is screen
// space (reference units, origin bottom-left, y up). It gives its node a RectTransform of the reference size centred
// on the screen. Interface drawables below it draw in tree order over the world.
#pragma once

#include "engine/core/component.hpp"

namespace engine {

class Node;
class RectTransform;

class Canvas : public Component {
 public:
  RectTransform* Rect() const;
  // The canvas a node is under, or nullptr.
  static Canvas* Of(const Node* node);

 protected:
  void Awake() override;
};

}  // namespace engine
