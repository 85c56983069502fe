// What content templates show: installs the component builder that content templates call for every node they
// build. A node placed under an interface rectangle becomes interface (RectTransform of the node's size or its
// sprite's, Image, a SpriteSheetPlayer for frames, a Text for text); any other becomes a world object (SpriteRenderer
// with the node's sorting order, SpriteSheetPlayer for frames). The application installs it once at start-up.
#pragma once

#include <memory>

#include "engine/ui/node_template.hpp"

namespace engine::content {
class Template;
}

namespace Tarkamon::templates {

void InstallTemplateComponents();
// A content template as an interface-kit template.
engine::NodeTemplate FromContent(std::shared_ptr<const engine::content::Template> content);

}  // namespace Tarkamon::templates
