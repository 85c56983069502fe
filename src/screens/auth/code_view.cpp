#include "screens/auth/code_view.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "screens/auth/code_file_hint.hpp"
#include "screens/auth/view_phone_number.hpp"
#include "screens/auth/view_wait.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/numbers/number_converter.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {

void CodeView::WireButtons() {
  if (verificationCodeInput) verificationCodeInput->characterLimit = kMaxCodeCharacters;
  if (continueButton)
    continueButton->onClick.AddListener([this] {
      if (!validating) engine::Spawn(ValidateAuth(), "CodeView::ValidateAuth");
    });
  if (returnButton) returnButton->onClick.AddListener([this] { OpenReturnView(); });
  if (resendVerificationBtn) resendVerificationBtn->onClick.AddListener([this] { Resend(); });
  RefreshCodeHint();
}

void CodeView::RefreshCodeHint() {
  if (!codeFileHint) return;
  View_PhoneNumber* phone = PhoneView();
  const std::string hint = auth::CodeFileHint(phone ? phone->GetPhoneNumber() : std::string());
  if (auto* text = codeFileHint; text->GetText() != hint) theme::SetLabel(text, hint);
  codeFileHint->GetNode()->SetActive(!hint.empty());
}

void CodeView::OnEnable() {
  RefreshCodeHint();
  ShowReturnButton();
  ActiveVerificationBtn(false);
  StartTimer();
}

void CodeView::ActiveVerificationBtn(bool value) {
  if (resendVerificationBtn) resendVerificationBtn->GetNode()->SetActive(value);
  if (timerVerificationBtn) timerVerificationBtn->SetActive(!value);
}

void CodeView::StartTimer() {
  remaining = kCountdownSeconds;
  timerRunning = true;
  shownSeconds = -1;
}

void CodeView::Update() {
  if (timerRunning) {
    remaining -= engine::Time::DeltaTime();
    if (remaining > 0) {
      const int seconds = static_cast<int>(std::lround(remaining));
      if (seconds != shownSeconds && timerVerificationText) {
        shownSeconds = seconds;
        // A code sent again arrives while the view is open.
        RefreshCodeHint();
        timerVerificationText->SetText(PersianTextUtility::ToPersianNumbers(std::to_string(seconds)));
      }
    } else {
      timerRunning = false;
      ActiveVerificationBtn(true);
      if (timerVerificationText) timerVerificationText->SetText("");
    }
  }

  const ErrorPanel* panel = ErrorPanel::Instance();
  if (engine::Input::GetKeyDown(engine::Key::Return)) {
    if (!validating && !(panel && panel->IsShown())) engine::Spawn(ValidateAuth(), "CodeView::ValidateAuth");
  } else if (engine::Input::GetKeyDown(engine::Key::Tab)) {
    const std::vector<engine::InputField*> fields = Fields();
    if (auto* es = engine::EventSystem::Current(); es && !fields.empty()) {
      size_t next = 0;
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] && es->CurrentSelectedGameObject() == fields[i]->GetNode()) next = (i + 1) % fields.size();
      if (fields[next]) es->SetSelectedGameObject(fields[next]->GetNode());
    }
  }
}

std::string CodeView::Code() const {
  return NumberConverter::ToEnglishNumbers(verificationCodeInput ? verificationCodeInput->GetText() : std::string());
}

View_PhoneNumber* CodeView::PhoneView() const {
  UiController* controller = UiController::Instance();
  return controller ? controller->GetPanel<View_PhoneNumber>() : nullptr;
}

engine::Task<CodeView::CodeSent> CodeView::SubmitCode(std::optional<std::string> displayName) {
  const auto life = alive;
  validating = true;
  if (auto* controller = UiController::Instance()) controller->OpenView<View_Wait>();
  CodeSent sent;
  try {
    View_PhoneNumber* phone = PhoneView();
    std::string number = phone ? phone->GetPhoneNumber() : std::string();
    engine::Task<std::string> sending = AuthEventAPI::ValidateAuthEvent(number, std::move(displayName), Code());
    co_await sending;
  } catch (...) {
    sent.error = std::current_exception();
  }
  sent.gone = !*life;
  if (!sent.gone) validating = false;
  co_return sent;
}

void CodeView::Resend() {
  if (View_PhoneNumber* phone = PhoneView()) engine::Spawn(phone->SendCode(), "CodeView::Resend");
}

}  // namespace Tarkamon
