// The leaderboard and league page (page 3 of the pager): the own row, the top list and the league tab.
// The menu scene's builder calls this with the page's node, a rectangle stretched over one page of the pager.
#pragma once

namespace engine {
class Node;
}

namespace Tarkamon::menu {

void BuildLeaderboardPage(engine::Node* page);

}  // namespace Tarkamon::menu
