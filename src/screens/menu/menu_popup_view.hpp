// A pop-up view of the menu scene: the theme's pop-up frame whose × goes through the view stack instead of closing
// the frame itself.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu::build {

template <class V>
V* PopUpView(engine::Node* canvas, std::string name, std::string_view title, engine::Vec2 size, theme::Popup& frame) {
  frame = theme::MakePopup(canvas, std::move(name), title, size);
  frame.close->onClick.RemoveAllListeners();
  auto* view = frame.root->AddComponent<V>();
  view->IsPopUp = true;
  return view;
}

}  // namespace Tarkamon::menu::build
