/*
 * Submits the code for a known number and either plays the closing tween that leads to the next
 * scene or shows an error that reopens this view. ValidateAuth does the waiting through the
 * inherited SubmitCode, and ValidateComplete starts the scene change.
 */
#include "screens/auth/view_verify.hpp"

#include <exception>
#include <optional>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "screens/auth/auth_failures.hpp"
#include "screens/auth/view_phone_number.hpp"
#include "screens/auth/view_wait.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {

void View_Verify::Initialize() {
  UiView::Initialize();
  WireButtons();
}

void View_Verify::OpenReturnView() {
  if (auto* controller = UiController::Instance()) controller->OpenView<View_PhoneNumber>();
}

void View_Verify::ShowReturnButton() {
  if (!returnButton) return;
  engine::tween::Scale(returnButton->GetNode(), 1.f, 0.2f).SetEase(engine::tween::Ease::InOutBack);
}

engine::Task<void> View_Verify::ValidateAuth() {
  UiController* controller = UiController::Instance();
  View_PhoneNumber* phone = PhoneView();
  if (!controller || !phone || validating) co_return;
  // No name goes with the code; nullopt keeps that distinct from the empty name the new-number
  // view can send.
  const CodeSent sent = co_await SubmitCode(std::nullopt);
  if (sent.gone) co_return;
  // Closed on success as well as failure, before the button's tween starts.
  controller->CloseView<View_Wait>();
  if (!sent.error) {
    ValidateComplete();
    co_return;
  }
  const auth::Failure failure = auth::Examine(sent.error);
  if (!failure.api) co_return;
  ErrorPanel* panel = ErrorPanel::Instance();
  if (!panel) co_return;
  const bool emptyCode = !verificationCodeInput || verificationCodeInput->GetText().empty();
  // An empty field gets its own text in place of the one for the backend's code. The callback
  // captures nothing and looks the controller up when pressed, so it does not depend on this view
  // still existing.
  panel->ShowError(emptyCode ? kEmptyCodeText : ErrorCodeManager::GetMessage(failure.code), [] {
    if (auto* c = UiController::Instance()) c->OpenView<View_Verify>();
  });
}

void View_Verify::ValidateComplete() {
  auto load = [] { flow::GoAsync(flow::AfterSignIn(), true); };
  // With no button to animate, no OnComplete would fire, so the load is called directly.
  if (!continueButton) return load();
  engine::tween::Scale(continueButton->GetNode(), 0.9f, 0.2f).SetEase(engine::tween::Ease::InBack).OnComplete(load);
}

}  // namespace Tarkamon
