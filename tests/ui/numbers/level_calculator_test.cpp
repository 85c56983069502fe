#include "ui/numbers/level_calculator.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace Tarkamon {
namespace {

struct LevelCase {
  int xp;
  int level;
  int next;
  int start;
};

class LevelTable : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelTable, GivesLevelAndItsBounds) {
  const auto& c = GetParam();
  EXPECT_EQ(LevelCalculator::GetLevel(c.xp), c.level);
  EXPECT_EQ(LevelCalculator::GetXpForNextLevel(c.xp), c.next);
  EXPECT_EQ(LevelCalculator::GetStartXpForCurrentLevel(c.xp), c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Borders, LevelTable,
    testing::Values(LevelCase{std::numeric_limits<int>::min(), 1, 1000, 0}, LevelCase{-1, 1, 1000, 0},
                    LevelCase{0, 1, 1000, 0}, LevelCase{999, 1, 1000, 0}, LevelCase{1000, 2, 3000, 1000},
                    LevelCase{2999, 2, 3000, 1000}, LevelCase{3000, 3, 6000, 3000}, LevelCase{5999, 3, 6000, 3000},
                    LevelCase{6000, 4, 10000, 6000}, LevelCase{9999, 4, 10000, 6000}, LevelCase{10000, 5, 20000, 10000},
                    LevelCase{19999, 5, 20000, 10000}, LevelCase{20000, 6, -1, 20000}, LevelCase{25000, 6, -1, 20000},
                    LevelCase{std::numeric_limits<int>::max(), 6, -1, 20000}));

}  // namespace
}  // namespace Tarkamon
