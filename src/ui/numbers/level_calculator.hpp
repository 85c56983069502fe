// Player level from experience points: one process-wide ascending list of thresholds (1000, 3000, 6000, 10000,
// 20000), six levels. The level is 1 + the number of thresholds reached (xp >= threshold).
#pragma once

#include <vector>

namespace Tarkamon {

class LevelCalculator {
 public:
  static int GetLevel(int xp);
  // The threshold that ends the current level, or -1 at the highest level.
  static int GetXpForNextLevel(int xp);
  // 0 at level 1, else the threshold that began the current level.
  static int GetStartXpForCurrentLevel(int xp);

  static const std::vector<int>& Thresholds();
};

}  // namespace Tarkamon
