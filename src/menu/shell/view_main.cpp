#include "menu/shell/view_main.hpp"

namespace Tarkamon {

void View_Main::UpdateProfile(int, int, int, const std::string&, int) {}

}  // namespace Tarkamon
