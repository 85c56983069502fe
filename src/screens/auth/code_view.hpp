// What the two code views share: the code field, continue and return buttons, the resend button and the countdown
// that stands in its place for 120 s each time the view opens (remaining whole seconds, rounded, in Persian
// digits), the one-line hint naming the embedded backend's code file, Enter to submit and Tab to move between the
// fields. The resend button asks for a new code through the phone view.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace Tarkamon {

class View_PhoneNumber;

class CodeView : public UiView {
 public:
  static constexpr float kCountdownSeconds = 120;
  static constexpr const char* kEmptyCodeText = "کد تایید خالی";
  static constexpr int kMaxCodeCharacters = 8;

  engine::InputField* verificationCodeInput = nullptr;
  engine::Button* continueButton = nullptr;
  engine::Button* returnButton = nullptr;
  engine::Button* resendVerificationBtn = nullptr;
  engine::Node* timerVerificationBtn = nullptr;
  engine::Text* timerVerificationText = nullptr;
  engine::Text* codeFileHint = nullptr;

  // Shows the resend button (true) or the countdown (false).
  void ActiveVerificationBtn(bool value);
  void StartTimer();
  // The embedded backend's code for the phone entered, or that it will show here (see auth::CodeFileHint).
  void RefreshCodeHint();
  float RemainingSeconds() const { return remaining; }
  bool TimerRunning() const { return timerRunning; }

  virtual engine::Task<void> ValidateAuth() = 0;

 protected:
  // Wires the shared buttons; the subclass gives the return target and its own fields.
  void WireButtons();
  virtual void OpenReturnView() = 0;
  // The fields Tab cycles through, in order.
  virtual std::vector<engine::InputField*> Fields() const { return {verificationCodeInput}; }
  // The return button's appearance tween when the view opens.
  virtual void ShowReturnButton() = 0;

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override { *alive = false; }

  // What sending the code came to: `gone` when the view died while it was on its way (touch nothing then).
  struct CodeSent {
    bool gone = false;
    std::exception_ptr error;
  };
  // Sends the phone number, the code and (for a new account) the name with the busy view open; `validating` holds
  // while it is on its way. The busy view is left open for the caller to close.
  engine::Task<CodeSent> SubmitCode(std::optional<std::string> displayName);

  // The code as typed, digits in ASCII.
  std::string Code() const;
  View_PhoneNumber* PhoneView() const;
  void Resend();

  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool validating = false;

 private:
  float remaining = 0;
  bool timerRunning = false;
  int shownSeconds = -1;
};

}  // namespace Tarkamon
