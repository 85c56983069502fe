// The pieces of the "Menu" scene, built by menu_scene.cpp in this order: the pager with its pages and bottom bar,
// the top bar and home page, the pop-up views, the reward packages.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/node_template.hpp"

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

namespace Tarkamon {
class MenuSlider;
class View_Main;
class Menu_HomePanel;
}  // namespace Tarkamon

namespace Tarkamon::menu::build {

MenuSlider* Pager(engine::Node* canvas);
View_Main* TopBarAndHome(engine::Node* canvas, MenuSlider* pager, Menu_HomePanel*& home);
void PopUps(engine::Node* canvas, Menu_HomePanel* home, View_Main* main);
// The rules, the credits with their licence list, and the news: PopUps builds them in its order.
void InfoPages(engine::Node* canvas);
void Packages(engine::Node* canvas);
// A floating text pill and a flying icon, for the scene's services.
engine::NodeTemplate FloatingText(const std::string& text);
engine::NodeTemplate FlyingIcon(engine::SpritePtr sprite, float size);
engine::NodeTemplate ProductIcon(float size);
// A label that is not a pointer target, centred.
engine::Text* Caption(engine::Node* parent, std::string name, std::string_view text, int size, engine::Vec2 position,
                      engine::Vec2 box, engine::Color color);

}  // namespace Tarkamon::menu::build
