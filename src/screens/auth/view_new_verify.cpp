/*
 * Checks a display name on the device, sends it with the code through the inherited SubmitCode,
 * and either moves on to the next scene or shows an error whose button reopens this view. Start
 * wires the buttons, and ValidateAuth leads from a submit to ValidateComplete or the error panel.
 * The busy view is closed here only after a failure.
 */
#include "screens/auth/view_new_verify.hpp"

#include <exception>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/unicode/utf8.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "screens/auth/auth_failures.hpp"
#include "screens/auth/view_phone_number.hpp"
#include "screens/auth/view_verify.hpp"
#include "screens/auth/view_wait.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

void ReopenNewVerify() {
  if (auto* c = UiController::Instance()) c->OpenView<View_NewVerify>();
}

}  // namespace

void View_NewVerify::Start() {
  // However often Start is called, the flag lets WireButtons run once per view.
  if (wired) return;
  wired = true;
  WireButtons();
}

void View_NewVerify::OpenReturnView() {
  if (auto* controller = UiController::Instance()) controller->OpenView<View_Verify>();
}

void View_NewVerify::ShowReturnButton() {
  if (!returnButton) return;
  engine::tween::Scale(returnButton->GetNode(), 1.f, 0.1f).SetEase(engine::tween::Ease::InBack);
}

engine::Task<void> View_NewVerify::ValidateAuth() {
  UiController* controller = UiController::Instance();
  View_PhoneNumber* phone = PhoneView();
  if (!controller || !phone || validating) co_return;
  const std::string name = displayNameInput ? displayNameInput->GetText() : std::string();
  ErrorPanel* panel = ErrorPanel::Instance();
  // Names the backend would refuse anyway are stopped here, with a message that says why; nothing is sent.
  const bool blank = !name.empty() && engine::utf8::IsBlank(name);
  // An empty name passes both checks and is still sent; its message is chosen after a refusal.
  const bool tooLong = engine::utf8::Length(name) > kMaxNameCharacters;
  if (blank || tooLong) {
    if (panel) panel->ShowError(blank ? kEmptyNameText : kLongNameText, ReopenNewVerify);
    co_return;
  }

  const CodeSent sent = co_await SubmitCode(name);
  if (sent.gone) co_return;
  if (!sent.error) {
    // The busy indicator stays until the next scene replaces this one.
    ValidateComplete();
    co_return;
  }
  const auth::Failure failure = auth::Examine(sent.error);
  controller->CloseView<View_Wait>();
  if (!failure.api) co_return;
  // Looked up again, as the panel found before the wait may no longer be the current one.
  panel = ErrorPanel::Instance();
  if (!panel) co_return;
  std::string message = ErrorCodeManager::GetMessage(failure.code);
  // An empty name wins over an empty code, and both win over the message for the backend's code.
  if (name.empty())
    message = kEmptyNameText;
  else if (!verificationCodeInput || verificationCodeInput->GetText().empty())
    message = kEmptyCodeText;
  panel->ShowError(message, ReopenNewVerify);
}

void View_NewVerify::ValidateComplete() {
  auto load = [] { flow::GoAsync(flow::AfterNewPlayerSignIn(), true); };
  // Without a button there is no tween whose end could start the load, so it starts at once.
  if (!continueButton) return load();
  engine::tween::Scale(continueButton->GetNode(), 0.9f, 0.1f).SetEase(engine::tween::Ease::InBack).OnComplete(load);
}

}  // namespace Tarkamon
