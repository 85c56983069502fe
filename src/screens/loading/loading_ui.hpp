// The loading screen's display: the current step's description, a progress bar from 0 to 1 and the percentage, and
// a small notice line for what the player should know about this device (settings that will not be kept).
#pragma once

#include <string_view>

#include "engine/core/component.hpp"

namespace engine {
class Text;
}
namespace Tarkamon::theme {
class ProgressBar;
}

namespace Tarkamon {

class LoadingUI : public engine::Component {
 public:
  static constexpr float kProgressTweenSeconds = 0.3f;

  theme::ProgressBar* progressBar = nullptr;
  engine::Text* statusText = nullptr;
  engine::Text* statusPer = nullptr;
  engine::Text* noticeText = nullptr;

  void SetStatus(std::string_view status);
  // Empty hides the line.
  void SetNotice(std::string_view notice);
  // Moves the bar to progress over 0.3 s and shows the whole percentage (truncated) followed by "%".
  void UpdateProgress(float progress);

  // The percentage last shown; -1 before the first.
  int Percentage() const { return percentage; }

 private:
  int percentage = -1;
};

}  // namespace Tarkamon
