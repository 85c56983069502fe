/*
 * Puts the player's cached flag, flag base and castle onto the home page. The flag and its base
 * are rebuilt by Replace, which retires the attach point's first child and instantiates the cached
 * template in its place. The castle keeps its node and has its sprite swapped, once here and once
 * on the search screen.
 */
#include "screens/menu/shell/menu_home_panel.hpp"

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/content/template.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/image.hpp"

namespace Tarkamon {
namespace {

void Replace(engine::Node* point, const TemplatePtr& look) {
  if (!point) return;
  if (engine::Node* old = point->GetChild(0)) {
    // Destroyed at the end of the frame; moved aside now so the new one is the first child at once.
    old->SetActive(false);
    old->SetSiblingIndex(-1);
    engine::Destroy(old);
  }
  if (look) look->Instantiate(point);
  if (engine::Node* made = point->ChildCount() ? point->GetChild(0) : nullptr; made && !made->DestroyRequested())
    made->SetSiblingIndex(0);
}

// With no castle in the cache the image keeps its present sprite, whereas Replace with a null look
// still removes the old child.
void ShowCastle(engine::Node* point, const std::shared_ptr<CastleSO>& castle) {
  if (!point) return;
  engine::Node* first = point->GetChild(0);
  auto* image = first ? first->GetComponent<engine::Image>() : nullptr;
  if (image && castle) image->sprite = castle->Icon;
}

}  // namespace

void Menu_HomePanel::initVisuals() {
  Replace(flagAttachPoint, PlayerVisualCache::Flag() ? PlayerVisualCache::Flag()->Template : nullptr);
  Replace(flagBaseAttachPoint, PlayerVisualCache::FlagBase() ? PlayerVisualCache::FlagBase()->Template : nullptr);
  ShowCastle(castleAttachPoint, PlayerVisualCache::Castle());
  ShowCastle(castleAttachPointSearch, PlayerVisualCache::Castle());
}

}  // namespace Tarkamon
