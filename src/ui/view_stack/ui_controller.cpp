#include "ui/view_stack/ui_controller.hpp"

#include <algorithm>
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
    uiViews.emplace_back(view);
    view->Initialize();
  }
  const std::vector<UiView*> views = Views();
  for (UiView* view : views)
    if (view->AlwaysOpen) view->Open();
  for (UiView* view : views)
    if (!view->ActiveOnStart) view->Close();
  for (UiView* view : views) {
    if (!view->ActiveOnStart || view->AlwaysOpen) continue;
    activeView = view;
    if (view->IsPopUp) activePopUpViews.emplace_back(view);
    view->Open();
  }
  engine::log::Info("[UI CONROLLER] found {} views in scene.", uiViews.size());
}

void UiController::CloseAllPopUps() {
  const std::vector<UiView*> popUps = ActivePopUpViews();
  for (UiView* view : popUps) view->Close();
  activePopUpViews.clear();
}

bool UiController::IsOpenPopUp(const UiView* view) const {
  return std::any_of(activePopUpViews.begin(), activePopUpViews.end(),
                     [view](const engine::Weak<UiView>& v) { return v.Get() == view; });
}

void UiController::ForgetPopUp(const UiView* view) {
  std::erase_if(activePopUpViews, [view](const engine::Weak<UiView>& v) { return !v.Get() || v.Get() == view; });
}

std::vector<UiView*> UiController::Live(const std::vector<engine::Weak<UiView>>& views) {
  std::vector<UiView*> live;
  for (const auto& v : views)
    if (UiView* view = v.Get()) live.push_back(view);
  return live;
}

}  // namespace Tarkamon
