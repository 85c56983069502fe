/*
 * Turns status, notice and progress values into widget updates; a missing progress bar or
 * percentage label is skipped.
 */
#include "screens/loading/loading_ui.hpp"

#include <cmath>
#include <string>

#include "engine/tween/tween.hpp"
#include "engine/ui/text.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {

void LoadingUI::SetStatus(std::string_view status) { theme::SetLabel(statusText, status); }

void LoadingUI::SetNotice(std::string_view notice) { theme::SetLabel(noticeText, notice); }

void LoadingUI::UpdateProgress(float progress) {
  if (progressBar) {
    theme::ProgressBar* bar = progressBar;
    // The earlier tween is ended first, so two tweens do not pull the bar to different values.
    engine::tween::Kill(bar);
    engine::tween::ToTarget(
        bar, [bar] { return bar->Progress(); }, [bar](float v) { bar->SetProgress(v); }, progress,
        kProgressTweenSeconds);
  }
  // 0.375 gives 37.5 and shows 37; the number jumps at once while the bar glides.
  percentage = static_cast<int>(std::trunc(progress * 100));
  if (statusPer) statusPer->SetText(PersianTextUtility::ToPersianNumbers(std::to_string(percentage)) + "%");
}

}  // namespace Tarkamon
