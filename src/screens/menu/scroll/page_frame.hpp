// What the three meta-game pages share: the room the menu's top bar and bottom bar leave them, a scroll list
// that the pager can drag through, design events, floating texts and Persian numbers.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {
class Node;
class ScrollRect;
class Text;
}  // namespace engine

namespace Tarkamon::menu {

// Reference units kept free at the top (the menu's top bar) and the bottom (its page buttons) of every page.
inline constexpr float kTopBarRoom = 432;  // the menu's top bar (counters and the profile strip) is 420 tall
inline constexpr float kBottomBarRoom = 210;

// The area of a page between the menu's bars, stretched over the page.
engine::Node* MakePageBody(engine::Node* page, std::string name);

struct ScrollList {
  engine::Node* root = nullptr;  // carries the ScrollRect (its own viewport, clipped)
  engine::ScrollRect* scroll = nullptr;
  engine::Node* content = nullptr;
};
// An engine scroll list stretched over parent, inset by the offsets, vertical, clamped at the ends.
ScrollList MakeScrollList(engine::Node* parent, std::string name, engine::Vec2 offsetMin = {},
                          engine::Vec2 offsetMax = {});

// Persian digits, grouped by thousands with commas.
std::string Amount(long long value);
// Persian digits, no grouping.
std::string PlainDigits(long long value);

void SendDesignEvent(const std::string& name);
// Queues a floating text when the menu has its spawner; skipped silently otherwise.
void ShowFloatingText(const std::string& id);
// Shows a message on the error box when the scene has one; logs it either way.
void ShowMessage(const std::string& message);

}  // namespace Tarkamon::menu

#include "engine/core/engine.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::menu {

// A view of the scene by type: through the view stack when there is one, else the first of the scene.
template <class T>
T* FindView() {
  if (UiController* controller = UiController::Instance())
    if (T* view = controller->template GetPanel<T>()) return view;
  if (engine::Engine* current = engine::Engine::TryCurrent()) {
    auto found = current->FindObjectsOfType<T>(true);
    if (!found.empty()) return found.front();
  }
  return nullptr;
}

// Opens a view through the view stack (or, without one, on its own).
template <class T>
void OpenView(const PanelData* data = nullptr) {
  if (UiController* controller = UiController::Instance()) {
    controller->template OpenView<T>(data);
    return;
  }
  if (T* view = FindView<T>()) view->Open(data);
}

template <class T>
void CloseView() {
  if (UiController* controller = UiController::Instance()) {
    controller->template CloseView<T>();
    return;
  }
  if (T* view = FindView<T>()) view->Close();
}

}  // namespace Tarkamon::menu
