#include "mapmaker/hex/depth_sorter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace Tarkamon {
namespace {

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }  // the default mode rounds to even

}  // namespace

void DepthSorter::Sort() {
  std::vector<engine::SpriteRenderer*> renderers = GetNode()->GetComponentsInChildren<engine::SpriteRenderer>(true);
  if (renderers.empty()) {
    engine::log::Warning("No SpriteRenderers found in children to sort.");
    return;
  }
  struct Entry {
    engine::SpriteRenderer* renderer;
    int row;
    float x, y;
  };
  std::vector<Entry> entries;
  for (auto* r : renderers) {
    const engine::Vec3 p = r->GetNode()->WorldPosition();
    const float threshold = rowHeightThreshold != 0 ? rowHeightThreshold : 1;
    entries.push_back({r, static_cast<int>(std::floor(-p.y / threshold)), p.x, p.y});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.row != b.row ? a.row < b.row : a.x < b.x; });
  int sibling = 0;
  for (const Entry& e : entries) {
    e.renderer->GetNode()->SetSiblingIndex(sibling++);
    e.renderer->sortingOrder =
        sortingOrderBase + e.row * sortingStep + RoundHalfEven(static_cast<double>(-e.y) * sortingPrecision);
  }
  engine::log::Info("Sorted {} SpriteRenderers based on World Y position.", entries.size());
}

}  // namespace Tarkamon
