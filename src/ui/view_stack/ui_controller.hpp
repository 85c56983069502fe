// The view stack of a scene (a Singleton): it finds every UiView of its scene once, when it is created, and opens
// and closes them by type. Opening a full-screen view closes the previous full-screen view; pop-ups open over it and
// are tracked in activePopUpViews. Views created after the controller are not known to it.
//
// Scene builders create the controller after the views it manages (its creation hook is when it looks for them).
//
// Logs: "[UI CONROLLER] found {n} views in scene." at creation, "[UI CONTROLLER] <name> view opened." and
// "[UI CONTROLLER] <name> view closed.".
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/log/log.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon {

class UiController : public engine::Singleton<UiController> {
 public:
  engine::Node* UiCanvas = nullptr;

  // The wobbling easing of views opening: 1 + 0.1 × e^(−2p) × cos(3πp) with p = time / duration. overshoot and
  // amplitude are accepted for the easing-function shape and not used.
  static float Jelly(float time, float duration, float overshoot = 0, float amplitude = 0);

  template <class T>
  void OpenView(const PanelData* data = nullptr, bool closeOpenedViews = false);
  template <class T>
  void CloseView(bool closeOpenedViews = false);
  template <class T>
  T* GetPanel() const;

  // Views are held by life token: one destroyed while the scene runs drops out of every list.
  std::vector<UiView*> Views() const { return Live(uiViews); }
  std::vector<UiView*> ActivePopUpViews() const { return Live(activePopUpViews); }
  UiView* ActiveView() const { return activeView.Get(); }

 protected:
  void OnAwake() override;

 private:
  void CloseAllPopUps();
  bool IsOpenPopUp(const UiView* view) const;
  void ForgetPopUp(const UiView* view);
  static std::vector<UiView*> Live(const std::vector<engine::Weak<UiView>>& views);

  std::vector<engine::Weak<UiView>> uiViews;
  std::vector<engine::Weak<UiView>> activePopUpViews;
  engine::Weak<UiView> activeView;
};

template <class T>
T* UiController::GetPanel() const {
  for (const auto& v : uiViews)
    if (auto* t = dynamic_cast<T*>(v.Get())) return t;
  return nullptr;
}

template <class T>
void UiController::OpenView(const PanelData* data, bool closeOpenedViews) {
  if (closeOpenedViews) CloseAllPopUps();
  T* view = GetPanel<T>();
  if (!view) return;
  UiView* current = activeView.Get();
  if (current && !current->IsPopUp && !view->IsPopUp && current != view) current->Close();
  if (view->IsPopUp && !IsOpenPopUp(view))
    activePopUpViews.emplace_back(view);
  else
    activeView = view;
  view->Open(data);
  engine::log::Info("[UI CONTROLLER] {} view opened.", view->GetNode()->Name());
}

template <class T>
void UiController::CloseView(bool closeOpenedViews) {
  if (closeOpenedViews) {
    CloseAllPopUps();
    return;
  }
  T* view = GetPanel<T>();
  if (!view) return;
  if (view->IsPopUp) ForgetPopUp(view);
  view->Close();
  engine::log::Info("[UI CONTROLLER] {} view closed.", view->GetNode()->Name());
}

}  // namespace Tarkamon
