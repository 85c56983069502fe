// Code entry and display name for a new number (and for a guest turning into a phone account). A blank name or
// one over the backend's length limit gets a clear message and sends nothing.
#pragma once

#include "screens/auth/code_view.hpp"

namespace Tarkamon {

class View_NewVerify : public CodeView {
 public:
  static constexpr const char* kEmptyNameText = "نام کاربری خالی";
  static constexpr const char* kLongNameText = "نام کاربری حداکثر ۱۶ حرف باشد";
  static constexpr size_t kMaxNameCharacters = 16;

  engine::InputField* displayNameInput = nullptr;

  engine::Task<void> ValidateAuth() override;
  void ValidateComplete();
  void ResendVerificationCod() { Resend(); }

 protected:
  void Start() override;
  void OpenReturnView() override;
  void ShowReturnButton() override;
  std::vector<engine::InputField*> Fields() const override { return {verificationCodeInput, displayNameInput}; }

 private:
  bool wired = false;
};

}  // namespace Tarkamon
