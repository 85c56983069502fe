// The "Menu" scene: the pager with its four pages, the top bar, match search and the pop-up views.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::menu {

void RegisterMenuScene(engine::Engine& engine);

}  // namespace Tarkamon::menu
