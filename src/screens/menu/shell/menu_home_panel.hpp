// The home page's preview of the player's chosen cosmetics: the flag on its base and the castle, which also appears
// on the match search screen. Reads the player visual cache at start and on initialize().
#pragma once

#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Node;
}

namespace Tarkamon {

class Menu_HomePanel : public UiView {
 public:
  engine::Node* flagBaseAttachPoint = nullptr;
  engine::Node* flagAttachPoint = nullptr;
  engine::Node* castleAttachPoint = nullptr;        // its first child's image shows the castle
  engine::Node* castleAttachPointSearch = nullptr;  // the same on the search screen

  void initialize() { initVisuals(); }
  void initVisuals();

 protected:
  void Start() override { initVisuals(); }
};

// Shown while the game server cannot be reached; no behaviour of its own.
class NoConnectionMenu : public UiView {};

}  // namespace Tarkamon
