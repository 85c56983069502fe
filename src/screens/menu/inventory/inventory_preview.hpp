// The preview pop-up of an inventory item: its title, its picture popping to size and its rarity badge, and the
// choose button, which runs the action it was given. It stays open after a choice; the player closes it.
#pragma once

#include <functional>
#include <string>

#include "engine/render/texture.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace Tarkamon {

class Menu_InventoryPage : public UiView {
 public:
  engine::Text* title = nullptr;
  engine::Image* productImage = nullptr;
  engine::Image* rarityImage = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* closePanel = nullptr;
  engine::Button* chchoiceButton = nullptr;
  std::function<void()> onClick;

  void Initialize() override;
  void Init(const std::string& titleText, engine::SpritePtr image, const std::string& rarity,
            std::function<void()> action, float itemsize);
};

Menu_InventoryPage* MakeInventoryPreview(engine::Node* parent);

}  // namespace Tarkamon
