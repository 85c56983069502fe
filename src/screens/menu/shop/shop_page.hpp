// The shop page (page 0 of the pager): collections, packs and products, and the offer and product pages.
// The menu scene's builder calls this with the page's node, a rectangle stretched over one page of the pager.
#pragma once

namespace engine {
class Node;
}

namespace Tarkamon::menu {

void BuildShopPage(engine::Node* page);

}  // namespace Tarkamon::menu
