// Redraws the player's chosen cosmetics wherever the menu shows them (a Singleton of the menu scene):
// UpdatePersonalization destroys the first child of every flag and flag-base point, shows the chosen castle's icon in
// every castle image, and places a new instance of the chosen flag and flag base under every such point. Choices
// come from the player visual cache; one that is not loaded is left out.
#pragma once

#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/single_instance.hpp"

namespace engine {
class Image;
}

namespace Tarkamon {

class Personalization : public engine::Singleton<Personalization> {
 public:
  std::vector<engine::Image*> castaleAttachPoint;
  std::vector<engine::Node*> flagAttachPoint;
  std::vector<engine::Node*> flagbaseAttachPoint;

  void UpdatePersonalization();
};

}  // namespace Tarkamon
