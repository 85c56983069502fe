#include "ui/view_stack/ui_controller.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/engine.hpp"

namespace Tarkamon {

float UiController::Jelly(float time, float duration, float, float) {
  const float p = duration != 0 ? time / duration : 1.f;
  return 1 + 0.1f * std::exp(-2 * p) * std::cos(3 * std::numbers::pi_v<float> * p);
}

void UiController::OnAwake() {
  engine::Scene* scene = GetNode()->GetScene();
  for (UiView* view : engine::Engine::Current().FindObjectsOfType<UiView>(true)) {
    if (view->GetNode()->GetScene() != scene || view->DestroyRequested()) continue;
    uiViews.push_back(view);
    view->Initialize();
  }
  for (UiView* view : uiViews)
    if (view->AlwaysOpen) view->Open();
  for (UiView* view : uiViews)
    if (!view->ActiveOnStart) view->Close();
  for (UiView* view : uiViews) {
    if (!view->ActiveOnStart || view->AlwaysOpen) continue;
    activeView = view;
    if (view->IsPopUp) activePopUpViews.push_back(view);
    view->Open();
  }
  engine::log::Info("[UI CONROLLER] found {} views in scene.", uiViews.size());
}

void UiController::CloseAllPopUps() {
  const auto popUps = activePopUpViews;
  for (UiView* view : popUps) view->Close();
  activePopUpViews.clear();
}

}  // namespace Tarkamon
