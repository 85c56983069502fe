// Finds the texts a player would have to squint at: every active, visible, non-empty label under a node whose size,
// with the scale of the nodes above it, is under the theme's minimum at the reference size. A label no player needs
// (a picture's decoration) carries DecorativeText and is left out.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace Tarkamon::theme {

// Marks a label as decoration: nobody reads it to play, so the minimum text size does not hold for it.
class DecorativeText : public engine::Component {};

struct SmallText {
  std::string path;  // the node's names from its root, "/"-separated
  std::string text;
  float size = 0;  // at the reference size, with the scale above it
};

std::vector<SmallText> TextsBelowMinimum(const engine::Node& root);
std::vector<SmallText> TextsBelowMinimum(const engine::Scene& scene);

}  // namespace Tarkamon::theme
