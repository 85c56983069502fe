#include "menu/shop/shop_page.hpp"

namespace Tarkamon::menu {

void BuildShopPage(engine::Node*) {}

}  // namespace Tarkamon::menu
