#include "menu/inventory/inventory_page.hpp"

namespace Tarkamon::menu {

void BuildInventoryPage(engine::Node*) {}

}  // namespace Tarkamon::menu
