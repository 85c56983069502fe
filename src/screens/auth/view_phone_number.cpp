/*
 * Every edit of the field runs ValidatePhoneNumber, which sets the state of the continue button
 * and the hint; a click or the Return key then spawns SendCode. SendCode shows the wait view
 * during the request and picks one of the two code views from the answer. The sending flag admits
 * one request at a time, and the shared alive flag tells the coroutine, after its wait, whether
 * the view still exists.
 */
#include "screens/auth/view_phone_number.hpp"

#include <exception>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/device/device_id.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/text.hpp"
#include "engine/unicode/utf8.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "screens/auth/auth_failures.hpp"
#include "screens/auth/view_new_verify.hpp"
#include "screens/auth/view_register.hpp"
#include "screens/auth/view_verify.hpp"
#include "screens/auth/view_wait.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/numbers/number_converter.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {

void View_PhoneNumber::Initialize() {
  UiView::Initialize();
  if (identifierInput) {
    identifierInput->characterLimit = kMaxTypedCharacters;
    identifierInput->onValueChanged.AddListener([this](const std::string& text) { ValidatePhoneNumber(text); });
  }
  if (continueButton)
    continueButton->onClick.AddListener([this] { engine::Spawn(SendCode(), "View_PhoneNumber::SendCode"); });
  if (returnButton)
    returnButton->onClick.AddListener([] {
      if (auto* controller = UiController::Instance()) controller->OpenView<View_Register>();
    });
  if (termofuse) termofuse->onClick.AddListener([this] { OpenURL(url); });
  // Gives the button and the hint their first state before anything is typed.
  ValidatePhoneNumber(identifierInput ? identifierInput->GetText() : std::string());
}

bool View_PhoneNumber::IsValidPhoneNumber(std::string_view input) {
  // Digits are converted before the test, so a typed "۰۹" matches the "09" prefix.
  const std::string ascii = NumberConverter::ToEnglishNumbers(input);
  return engine::utf8::Length(ascii) == 11 && ascii.rfind("09", 0) == 0;
}

bool View_PhoneNumber::ValidatePhoneNumber(std::string_view input) {
  const bool valid = IsValidPhoneNumber(input);
  if (continueButton) {
    engine::Node* node = continueButton->GetNode();
    // Fast typing can start a new scale before the last 0.1 s one ends; two tweens would then pull
    // the same node to different sizes.
    engine::tween::KillTweensOn(node);
    engine::tween::Scale(node, valid ? kValidScale : kInvalidScale, kScaleSeconds).SetEase(engine::tween::Ease::InBack);
    theme::SetButtonEnabled(continueButton, valid);
  }
  // An empty field is invalid too, but shows no hint, so the player is not corrected before
  // typing.
  if (invalidHint) invalidHint->GetNode()->SetActive(!valid && !input.empty());
  return valid;
}

std::string View_PhoneNumber::GetPhoneNumber() const {
  return NumberConverter::ToEnglishNumbers(identifierInput ? identifierInput->GetText() : std::string());
}

void View_PhoneNumber::OpenURL(const std::string& address) { engine::device::OpenURL(address); }

void View_PhoneNumber::Update() {
  if (!identifierInput) return;
  const ErrorPanel* panel = ErrorPanel::Instance();
  // The key does not go through the button's click, so the button's state is tested here, along
  // with a running request and an open error panel.
  if (engine::Input::GetKeyDown(engine::Key::Return) && continueButton && continueButton->interactable && !sending &&
      !(panel && panel->IsShown()))
    engine::Spawn(SendCode(), "View_PhoneNumber::SendCode");
  else if (engine::Input::GetKeyDown(engine::Key::Tab))
    if (auto* es = engine::EventSystem::Current()) es->SetSelectedGameObject(identifierInput->GetNode());
}

engine::Task<void> View_PhoneNumber::SendCode() {
  if (sending) co_return;
  // This copy keeps the flag itself alive in the coroutine when the view is destroyed; OnDestroy
  // only sets it to false.
  const auto life = alive;
  UiController* controller = UiController::Instance();
  if (!controller) co_return;
  // Set before the first wait, so a second call meanwhile stops at the guard above.
  sending = true;
  controller->OpenView<View_Wait>();
  std::exception_ptr error;
  try {
    // As typed: the backend reads Persian and Arabic-Indic digits itself.
    std::string typed = identifierInput ? identifierInput->GetText() : std::string();
    std::string device = engine::device::UniqueIdentifier();
    engine::Task<bool> asking = AuthEventAPI::NewAuthEvent(typed, device);
    const bool isNew = co_await asking;
    // Must come before isNewUser is written, since that member is gone with the view.
    if (!*life) co_return;
    isNewUser = isNew;
    if (isNewUser)
      controller->OpenView<View_NewVerify>();
    else
      controller->OpenView<View_Verify>();
    controller->CloseView<View_Wait>();
  } catch (...) {
    // Keeping the exception lets success and failure share the life check and the reset of sending
    // below.
    error = std::current_exception();
  }
  if (!*life) co_return;
  sending = false;
  if (!error) co_return;

  const auth::Failure failure = auth::Examine(error);
  controller->CloseView<View_Wait>();
  if (!failure.api) co_return;
  // isNewUser still holds the last successful answer. If it is false and the message is "false",
  // the known-number view opens; if either says new, the new-number view does.
  if (failure.code == 3003) {
    // A code was sent already: the backend's message says whether the number is new.
    if (!isNewUser && failure.backendMessage != "true")
      controller->OpenView<View_Verify>();
    else
      controller->OpenView<View_NewVerify>();
    controller->CloseView<View_Wait>();
    co_return;
  }
  ErrorPanel* panel = ErrorPanel::Instance();
  if (!panel) co_return;
  if (failure.code == 401) {
    panel->ShowError(ErrorCodeManager::GetMessage(401), [] { flow::GoAsync(flow::AfterRefusedSignIn(), true); });
  } else {
    // Every other refusal is shown too, so a tap on continue never ends in silence.
    panel->ShowError(ErrorCodeManager::GetMessage(failure.code), [] {});
  }
}

}  // namespace Tarkamon
