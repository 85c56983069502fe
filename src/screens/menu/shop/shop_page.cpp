#include "screens/menu/shop/shop_page.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shop/shop_pages.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "ui/theme/menu_art.hpp"

namespace Tarkamon::menu {

void BuildShopPage(engine::Node* page) {
  engine::Node* node = engine::ui::CreateStretched(page, "Menu_ShopPanel");
  node->AddComponent<engine::CanvasGroup>();
  auto* shop = node->AddComponent<Menu_ShopPanel>();
  shop->AlwaysOpen = true;
  shop->ActiveOnStart = true;
  shop->goldImage = theme::art::GoldIcon();
  shop->rubyImage = theme::art::RubyIcon();
  shop->freeImage = theme::art::FreeBadge();
  shop->tomanImage = theme::art::TomanIcon();

  engine::Node* body = MakePageBody(node, "Body");
  ScrollList list = MakeScrollList(body, "Column");
  // Most of the column is pictures that take no taps (pack cards, headers, section titles): the column's own clear
  // picture takes a swipe begun on them, which would otherwise reach the pager and leave the list where it is.
  list.root->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  shop->contentPanel = list.content;
  list.content->SetName("contentPanel");
  // The column's rows appear as they are: a pop-in re-draws every picture of a row each frame it runs, which a fast
  // fling through hundreds of products cannot afford.
  auto* virtualList = list.root->AddComponent<VirtualList>();
  virtualList->spacing = 24;
  shop->list = virtualList;

  MakeShopOfferPage(page, shop);
  MakeShopProductPage(page, shop);
}

}  // namespace Tarkamon::menu
