#include "engine/ui/canvas_group.hpp"

#include "engine/core/node.hpp"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Node* node) {
  for (const Node* n = node; n; n = n->Parent()) {
    bool stop = false;
    for (const auto& c : n->Components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (!group || !group->IsActiveAndEnabled()) continue;
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) stop = true;
    }
    if (stop) return true;
  }
  return true;
}

}  // namespace engine
