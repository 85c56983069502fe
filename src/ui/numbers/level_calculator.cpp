#include "ui/numbers/level_calculator.hpp"

namespace Tarkamon {

const std::vector<int>& LevelCalculator::Thresholds() {
  static const std::vector<int> thresholds = {1000, 3000, 6000, 10000, 20000};
  return thresholds;
}

int LevelCalculator::GetLevel(int xp) {
  int level = 1;
  for (int threshold : Thresholds()) {
    if (xp < threshold) break;
    ++level;
  }
  return level;
}

int LevelCalculator::GetXpForNextLevel(int xp) {
  const auto& thresholds = Thresholds();
  auto index = static_cast<std::size_t>(GetLevel(xp) - 1);
  return index < thresholds.size() ? thresholds[index] : -1;
}

int LevelCalculator::GetStartXpForCurrentLevel(int xp) {
  int level = GetLevel(xp);
  return level == 1 ? 0 : Thresholds()[static_cast<std::size_t>(level - 2)];
}

}  // namespace Tarkamon
