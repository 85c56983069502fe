// The league tier pop-up: one detail panel per tier ("gold", "selver", "bronze"); OpenRewardPanel opens the view
// and shows the panel of the tier named (no panel for any other name). Every close button closes the view.
#pragma once

#include <string_view>

#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Node;
class Button;
}  // namespace engine

namespace Tarkamon {

class Menu_LeagueReward : public UiView {
 public:
  engine::Node* goldPanel = nullptr;
  engine::Node* selverPanel = nullptr;
  engine::Node* bronzePanel = nullptr;
  engine::Button* goldCloseButton = nullptr;
  engine::Button* selverCloseButton = nullptr;
  engine::Button* bronzeCloseButton = nullptr;
  engine::Button* closePanelButton = nullptr;

  void OpenRewardPanel(std::string_view name);
  void ClosePanel();

 protected:
  void Start() override;
};

}  // namespace Tarkamon
