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

  const std::vector<UiView*>& Views() const { return uiViews; }
  const std::vector<UiView*>& ActivePopUpViews() const { return activePopUpViews; }
  UiView* ActiveView() const { return activeView; }

 protected:
  void OnAwake() override;

 private:
  void CloseAllPopUps();

  std::vector<UiView*> uiViews;
  std::vector<UiView*> activePopUpViews;
  UiView* activeView = nullptr;
};

template <class T>
T* UiController::GetPanel() const {
  for (UiView* v : uiViews)
    if (auto* t = dynamic_cast<T*>(v)) return t;
  return nullptr;
}

template <class T>
void UiController::OpenView(const PanelData* data, bool closeOpenedViews) {
  if (closeOpenedViews) CloseAllPopUps();
  T* view = GetPanel<T>();
  if (!view) return;
  if (activeView && !activeView->IsPopUp && !view->IsPopUp && activeView != view) activeView->Close();
  const bool listed = std::find(activePopUpViews.begin(), activePopUpViews.end(), view) != activePopUpViews.end();
  if (view->IsPopUp && !listed)
    activePopUpViews.push_back(view);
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
  if (view->IsPopUp) std::erase(activePopUpViews, static_cast<UiView*>(view));
  view->Close();
  engine::log::Info("[UI CONTROLLER] {} view closed.", view->GetNode()->Name());
}

}  // namespace Tarkamon
