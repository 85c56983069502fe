#include "ui/view_stack/ui_view.hpp"

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

void SetScale(engine::Node* node, float s) { node->transform.localScale = {s, s, s}; }

// Moves node under parent at index, keeping where it is on screen.
void Reparent(engine::Node* node, engine::Node* parent, int index = -1) {
  const engine::Vec3 world = node->WorldPosition();
  node->SetParent(parent, index);
  node->SetWorldPosition(world);
}

}  // namespace

void UiView::Initialize() {
  lastParent = GetNode()->Parent();
  lastParentIndex = 0;
  canvasGroup = GetComponent<engine::CanvasGroup>();
  if (auto* group = canvasGroup.Get()) group->alpha = ActiveOnStart ? 1.f : 0.f;
  SetScale(GetNode(), ActiveOnStart ? 1.f : 0.5f);
}

void UiView::PlayPanelAnimation() {
  engine::Node* node = GetNode();
  if (auto* group = canvasGroup.Get()) engine::tween::Fade(group, 1.f, 0.3f);
  engine::tween::Scale(node, 1.f, 0.3f).SetEase([](float t) { return UiController::Jelly(t, 1); }).OnComplete([node] {
    SetScale(node, 1);
  });
  engine::log::Info("[UIVIEW] Playing {} animation.", node->Name());
}

void UiView::SetPanelData(const PanelData&) { engine::log::Info("[UIVIEW] {} data has been set.", GetNode()->Name()); }

void UiView::Open(const PanelData* data) {
  engine::Node* node = GetNode();
  if (node->ActiveSelf()) return;
  node->SetActive(true);
  if (AlwaysOpen) return;
  if (IsPopUp)
    if (UiController* controller = UiController::Instance(); controller && controller->UiCanvas)
      Reparent(node, controller->UiCanvas);
  if (data) SetPanelData(*data);
  if (PlayAnimations) PlayPanelAnimation();
}

void UiView::Close() {
  engine::Node* node = GetNode();
  if (!node->ActiveSelf() || AlwaysOpen) return;
  ResetIndex();
  node->SetActive(false);
}

void UiView::ResetIndex() {
  engine::Node* parent = lastParent.Get();
  if (!parent) return;
  engine::Node* node = GetNode();
  if (IsPopUp) Reparent(node, parent, lastParentIndex);
  if (auto* group = canvasGroup.Get()) {
    group->alpha = 0;
    engine::tween::Kill(group);
  }
  SetScale(node, 0.5f);
  engine::tween::Kill(node);
}

}  // namespace Tarkamon
