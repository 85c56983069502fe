// Code entry for a known number: continue signs in and returns to the start-up sequence.
#pragma once

#include "screens/auth/code_view.hpp"

namespace Tarkamon {

class View_Verify : public CodeView {
 public:
  void Initialize() override;
  engine::Task<void> ValidateAuth() override;
  // The continue button shrinks, then the start-up sequence opens.
  void ValidateComplete();

 protected:
  void OpenReturnView() override;
  void ShowReturnButton() override;
};

}  // namespace Tarkamon
