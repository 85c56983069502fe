#include "ui/motion/personalization.hpp"

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/image.hpp"

namespace Tarkamon {
namespace {

void Replace(const std::vector<engine::Node*>& points, const TemplatePtr& item) {
  for (engine::Node* point : points) {
    if (!point) continue;
    if (point->ChildCount() > 0) engine::Destroy(point->GetChild(0));
    if (item) item->Instantiate(point);
  }
}

}  // namespace

void Personalization::UpdatePersonalization() {
  Replace(flagAttachPoint, PlayerVisualCache::Flag() ? PlayerVisualCache::Flag()->Template : nullptr);
  Replace(flagbaseAttachPoint, PlayerVisualCache::FlagBase() ? PlayerVisualCache::FlagBase()->Template : nullptr);
  if (PlayerVisualCache::Castle())
    for (engine::Image* image : castaleAttachPoint)
      if (image) image->sprite = PlayerVisualCache::Castle()->Icon;
}

}  // namespace Tarkamon
