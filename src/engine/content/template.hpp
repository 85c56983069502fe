// A scene object template: a small node tree described in data (a ".asset" descriptor's template field).
// Instantiate builds the nodes with their names and transforms; what each node shows (a sprite, a sprite sheet, a
// label) is attached by the component builder that the rendering/interface layer installs, so this module stays
// free of interface components. Without a builder the nodes are built bare.
//
// Template fields in a descriptor (JSON), all optional but "name":
//   { "name": "flag", "position": [x, y], "scale": [sx, sy], "rotation": deg, "size": [w, h], "sorting": n,
//     "sprite": "<key of an image>", "frames": ["<key>", ...], "frameRate": 12, "loop": true,
//     "text": "…", "color": [r, g, b, a], "children": [ <template node>, ... ] }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Node;
}

namespace engine::content {

struct TemplateNode {
  std::string name;
  Vec3 position;
  Vec3 scale = Vec3::One();
  float rotation = 0;  // degrees, counter-clockwise
  Vec2 size;           // reference units; zero: the sprite's own size
  int sortingOrder = 0;
  Color color;
  SpritePtr sprite;
  std::vector<SpritePtr> frames;  // a sprite sheet, played at frameRate
  float frameRate = 12;
  bool loop = true;
  std::string text;
  std::vector<TemplateNode> children;
};

// Called for every node Instantiate builds, parents before children, with the data it was built from.
using TemplateComponentBuilder = std::function<void(Node& node, const TemplateNode& data)>;
void SetTemplateComponentBuilder(TemplateComponentBuilder builder);

class Template final : public Asset {
 public:
  explicit Template(TemplateNode root) : root(std::move(root)) { SetName(this->root.name); }

  const TemplateNode& Root() const { return root; }
  // A new instance under parent (nullptr: a new root of the active scene). Main thread only.
  Node* Instantiate(Node* parent) const;

 private:
  TemplateNode root;
};

}  // namespace engine::content
