#include "menu/leaderboard/leaderboard_page.hpp"

namespace Tarkamon::menu {

void BuildLeaderboardPage(engine::Node*) {}

}  // namespace Tarkamon::menu
