// An editor tool for the map, not called by the game: orders every sprite below it by rows of world y (rows of
// rowHeightThreshold, top rows first) and by world x within a row, renumbers their sibling indexes in that order, and
// gives each the drawing order sortingOrderBase + row × sortingStep + round(−y × sortingPrecision) (halves to even).
#pragma once

#include "engine/core/component.hpp"

namespace Tarkamon {

class DepthSorter : public engine::Component {
 public:
  int sortingOrderBase = 0;
  int sortingStep = 10;
  float sortingPrecision = 50;
  float rowHeightThreshold = 1.5f;

  // Logs "Sorted {n} SpriteRenderers based on World Y position.", or a warning when there are none.
  void Sort();
};

}  // namespace Tarkamon
