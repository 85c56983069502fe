// Phone entry: the continue button is live only for a valid number (11 digits starting "09"; Persian and
// Arabic-Indic digits count as digits). Continue asks the backend for a code and opens the code view for a new or a
// known number. Enter submits; Tab focuses the field.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/async/task.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace Tarkamon {

class View_PhoneNumber : public UiView {
 public:
  static constexpr float kValidScale = 1;
  static constexpr float kInvalidScale = 0.9f;
  static constexpr float kScaleSeconds = 0.1f;
  static constexpr int kMaxTypedCharacters = 20;  // a pasted essay is cut here; validation rejects it anyway
  static constexpr const char* kInvalidHint = "شماره موبایل باید ۱۱ رقم باشد و با ۰۹ شروع شود";

  engine::InputField* identifierInput = nullptr;
  engine::Button* continueButton = nullptr;
  engine::Button* returnButton = nullptr;
  engine::Button* termofuse = nullptr;
  std::string url;  // the terms-of-use page
  bool isNewUser = false;
  engine::Text* invalidHint = nullptr;  // shown under the field while a typed number is not valid

  void Initialize() override;

  // Whether the number is valid; updates the continue button (scale and clickability) and the hint.
  bool ValidatePhoneNumber(std::string_view input);
  static bool IsValidPhoneNumber(std::string_view input);
  // The continue button, and the resend buttons of both code views.
  engine::Task<void> SendCode();
  // The typed number with its digits in ASCII.
  std::string GetPhoneNumber() const;
  void OpenURL(const std::string& address);

 protected:
  void Update() override;
  void OnDestroy() override { *alive = false; }

 private:
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool sending = false;
};

}  // namespace Tarkamon
