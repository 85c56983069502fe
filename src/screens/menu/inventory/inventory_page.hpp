// The inventory page (page 1 of the pager): the four tabs of owned cosmetics and the preview pop-up.
// The menu scene's builder calls this with the page's node, a rectangle stretched over one page of the pager.
#pragma once

namespace engine {
class Node;
}

namespace Tarkamon::menu {

void BuildInventoryPage(engine::Node* page);

}  // namespace Tarkamon::menu
